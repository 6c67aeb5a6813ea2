#pragma once
// Why a mail transfer failed, told in the program's words: libcurl's English text follows only as
// the detail in brackets.

#include <QString>

#include <curl/curl.h>

namespace CurlSession {

// The reason for the code, with detail (libcurl's text) after it when there is one.
QString FailureReason(CURLcode code, const QString &detail);
// The words for a connection that broke inside a session (a reconnect would renumber messages).
QString ConnectionLostReason();
// libcurl could not even begin a transfer.
QString NotStartedReason();

} // namespace CurlSession
