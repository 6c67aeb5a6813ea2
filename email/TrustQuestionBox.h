#pragma once
// Asking the user whether a mail or template server may be used without the usual protection.

#include "email/ServerTrust.h"

#include <functional>

class QWidget;

// Asks the question (No is the default), records the answer in trust and hands it to save; a
// database error of save is shown and the answer still holds for this run. True: connect again.
bool DecideServerTrust(QWidget *parent, const TrustQuestion &question, ServerTrust &trust,
                       const std::function<void(const ServerTrust &trust)> &save);
