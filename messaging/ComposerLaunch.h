#pragma once
// Opening a registered composer over a list of its own, which the caller fills once the window
// exists. An unregistered composer is reported to the user.

#include "core/WindowOpeners.h"

#include <functional>

// Puts the caller's recipients into a new window's list; may throw SqlError, and the window is
// not shown then.
using ComposerQueue = std::function<void(RecipientListQuery &list)>;

// The SMS composer over its list, filled by queue and prepared with setup; true when it closed
// with OK.
bool RunSmsComposer(const SmsSendSetup &setup, const ComposerQueue &queue);
// The fax composer over its list, filled by queue; prepare runs before it is shown.
bool RunFaxComposer(const ComposerQueue &queue, const std::function<void(SendWindow &window)> &prepare);
