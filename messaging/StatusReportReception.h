#pragma once
// Storing status reports on the main thread: each report of a reception list becomes a row of
// StatusReport linked to the sent-log entry of its send, found by the client sequence number and
// the recipient's number (a number repeats every month and on every PC), the newest send first.

#include "messaging/ReceptionList.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

class SqlDataSet;
class TCommon;
class TNetCommon;

struct StatusReportEntry
{
    int businessKind = 0; // BSType: 1 SMS, 2 WAP push, 3 voice, 4 fax, 5 MMS; 0 when not a number
    QString sender;
    int errorCode = 0;    // 0 when not a number
    QString description;
    QString addiCode;
    std::optional<std::uint32_t> clientSeq; // none when the text is not an unsigned 32-bit number
    QDateTime time;       // invalid when the text is not 14 digits
};

// The report's fields.
StatusReportEntry StatusReportOf(const ReceptionItem &item);
// The id of the sent-log entry the report belongs to (smssendlog.编号, VoiceSendLog.ID or
// FaxSendLog.ID); 0 when none is found or the kind has no log.
qint64 FindSentLogEntry(TCommon &common, const StatusReportEntry &report);

struct ReportStoreResult
{
    int stored = 0;
    // Reports that could not be read or stored, kept in the reception log.
    UnstoredItems unstored;
};
ReportStoreResult StoreStatusReports(TCommon &common, const QString &list);

// The status-report window's dataset while the window exists, for the refresh after storing.
void SetStatusReportQuery(SqlDataSet *query);

// TNetCommon::ProcessStatusReports.
void ProcessStatusReports(TNetCommon &net, const QString &list, bool silent);
