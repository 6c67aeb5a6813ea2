#pragma once
// The progress windows' texts for the states of a server connection.

#include "email/CurlSession.h"

#include <QString>

namespace ConnectionStatusText {

// The send run's progress label.
QString Sending(CurlSession::Status status);
// The receive run's status label: the state's text with its detail in brackets; empty (the label
// stays) once connected.
QString Receiving(CurlSession::Status status, const QString &detail);

} // namespace ConnectionStatusText
