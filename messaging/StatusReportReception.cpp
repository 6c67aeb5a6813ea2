/*
 * Turns a reception list of status reports into rows of StatusReport and tells the user the
 * outcome. StoreStatusReports takes each item through StatusReportOf, which reads the fields, and
 * StoreOne, which looks up the matching send and inserts the row. ProcessStatusReports then
 * reopens the window's dataset and shows the notices. The dataset pointer set by
 * SetStatusReportQuery is the only state kept between calls.
 */
#include "messaging/StatusReportReception.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/NumberCheck.h"
#include "messaging/ClientSeqText.h"
#include "messaging/ReceptionHooks.h"

namespace {

// Not owned here. It must be set back to null before the dataset is destroyed, since
// ProcessStatusReports calls it whenever it is not null.
SqlDataSet *statusReportQuery = nullptr;

// Spaces around the number are allowed: " 12 " gives 12. Empty text, letters and values beyond the
// int range give 0.
int NumberOr0(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The pieces FindSentLogEntry joins into its query. They are string literals, so the pointers stay
// valid.
struct LogLookup
{
    const char *select; // the columns and table, before " where "
    const char *seqCondition;
    const char *numberColumn;
    const char *newestFirst;
};

// 1 and 2 look in the ClientSeq lists of the SMS log, 3 and 4 in the voice and fax numbers.
std::optional<LogLookup> LookupFor(int kind)
{
    switch (kind) {
    case 1:
    case 2:
        return LogLookup{"短信编号 from SendLogNumbers", "ClientSeq like ?", "手机号码", "短信编号 desc"};
    case 3:
        return LogLookup{"ID from VoiceSendLogNumbers", "ClientSeq=?", "电话号码", "ID desc"};
    case 4:
        return LogLookup{"ID from FaxSendLogNumbers", "ClientSeq=?", "传真号码", "ID desc"};
    default:
        return std::nullopt;
    }
}

void StoreOne(TCommon &common, const StatusReportEntry &report)
{
    // A report without a matching send is stored all the same, with OpId 0. A missing sequence
    // number is written as 0 and an invalid time as null.
    const qint64 opId = FindSentLogEntry(common, report);
    common.ExecSql(QStringLiteral("insert into StatusReport (BSType, Sender, ErrorCode, ErrDesc, AddiCode, ClientSeq, "
                                  "[Time], OpId, UserId) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {report.businessKind, report.sender, report.errorCode, report.description, report.addiCode,
                    report.clientSeq ? QVariant(qint64(*report.clientSeq)) : QVariant(qint64(0)),
                    report.time.isValid() ? QVariant(CommonFormats::DateTimeText(report.time)) : QVariant(),
                    opId, common.CurrentUserId});
}

} // namespace

StatusReportEntry StatusReportOf(const ReceptionItem &item)
{
    StatusReportEntry report;
    report.businessKind = NumberOr0(ItemField(item, QStringLiteral("BSType")));
    report.sender = ItemField(item, QStringLiteral("Sender"));
    report.errorCode = NumberOr0(ItemField(item, QStringLiteral("ErrorCode")));
    report.description = ItemField(item, QStringLiteral("Desc"));
    report.addiCode = ItemField(item, QStringLiteral("AddiCode"));
    report.clientSeq = ParseClientSeq(ItemField(item, QStringLiteral("ClientSeq")));
    report.time = ReceptionTime(ItemField(item, QStringLiteral("Time")));
    return report;
}

qint64 FindSentLogEntry(TCommon &common, const StatusReportEntry &report)
{
    const std::optional<LogLookup> lookup = LookupFor(report.businessKind);
    // Kinds without a log, such as 5 or 0, and reports without a sequence number end here, before
    // any query.
    if (!lookup || !report.clientSeq)
        return 0;
    // Must fit seqCondition in LookupFor: a pattern for the "like" of kinds 1 and 2, the number
    // itself for the "=" of 3 and 4. qint64 holds the whole unsigned 32-bit range.
    const QVariant seq = report.businessKind <= 2 ? QVariant(ClientSeqListPattern(*report.clientSeq))
                                                  : QVariant(qint64(*report.clientSeq));
    // The report may write the recipient with a country prefix the send left off, or the reverse.
    const QString rest = QString::fromUtf8(lookup->select) + QStringLiteral(" where ") +
                         QString::fromUtf8(lookup->seqCondition) + QStringLiteral(" and ") +
                         NumberSpellingsCondition({QString::fromUtf8(lookup->numberColumn)}) +
                         QStringLiteral(" order by ") + QString::fromUtf8(lookup->newestFirst);
    // Values are bound in the order of the question marks. The sequence condition stands first in
    // the text, so seq leads the list and the number spellings follow.
    QSqlQuery row =
        common.ExecSql(common.Dialect().SelectTop(1, rest), QVariantList{seq} + NumberSpellingValues(report.sender, 1));
    return row.next() ? row.value(0).toLongLong() : 0;
}

ReportStoreResult StoreStatusReports(TCommon &common, const QString &list)
{
    ReportStoreResult result;
    result.unstored = StoreReceptionItems(list, QStringLiteral("状态报告"), [&](const ReceptionItem &item) {
        StoreOne(common, StatusReportOf(item));
        // Counted only once StoreOne has returned, so an item whose storing throws is not counted
        // as stored.
        ++result.stored;
    });
    return result;
}

void SetStatusReportQuery(SqlDataSet *query)
{
    statusReportQuery = query;
}

// silent holds back only the "nothing new" notice. Stored reports are announced either way, and
// unstored ones are told separately: with 3 stored and 1 not, the user gets 收到3条状态报告 and then the
// message on the unstored one.
void ProcessStatusReports(TNetCommon &, const QString &list, bool silent)
{
    const ReportStoreResult result = StoreStatusReports(*Common, list);
    if (result.stored > 0) {
        if (statusReportQuery && statusReportQuery->IsOpen())
            Common->ReopenDataSet(*statusReportQuery);
        Reception().Notice(QStringLiteral("收到") + QString::number(result.stored) + QStringLiteral("条状态报告"),
                           QString(), 10);
    } else if (result.unstored.count == 0 && !silent) {
        Reception().Notice(QString(), QStringLiteral("无新状态报告"), 5);
    }
    if (result.unstored.count > 0)
        TellUnstoredItems(QStringLiteral("状态报告"), result.unstored);
}
