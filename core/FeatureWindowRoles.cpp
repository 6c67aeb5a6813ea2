/*
 * Refreshes only an existing window reopened in its last mode.
 */
#include "core/FeatureWindowRoles.h"

LogOpening LogOpeningFor(bool created, int lastMode, int newMode)
{
    return !created && lastMode == newMode ? LogOpening::Refresh : LogOpening::Reload;
}
