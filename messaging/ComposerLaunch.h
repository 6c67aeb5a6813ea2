#pragma once
// Opening a registered composer over the recipient queue the caller has just filled (the
// common openers empty the queue first). An unregistered composer is reported to the user.

#include "core/WindowOpeners.h"

#include <functional>

// The SMS composer over the user's queue, prepared with setup; true when it closed with OK.
bool RunSmsComposer(const SmsSendSetup &setup);
// The fax composer over the user's queue; prepare runs before it is shown.
bool RunFaxComposer(const std::function<void(SendWindow &window)> &prepare);
