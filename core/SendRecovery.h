#pragma once
// What a send run cut short (killed, crashed, or its log write failed) leaves behind is finished
// before anything may delete queue rows: at log-in and before every opener, fill and clear of a
// recipient queue. Each kind of send (one per send log table) registers how its running rows are
// found and completed; recovery then, per ended run and in one transaction, records a notice for
// the user first, completes the log row "(发送中断)" with exactly the numbers written ahead, takes
// the run's marked rows out of the queue and its numbers out of the pending items they came from,
// and holds those numbers: any later send of the kind that includes one asks before it goes out
// again (SendHolds). The notice
// tells apart what was sent, what may have gone and what never went (of the numbers written with
// the run, see SendRunNumbers).

#include "core/SendHolds.h"
#include "core/SendQueueMarks.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class TCommon;

struct SendRunKind
{
    // The log table of the kind's runs, as run markers and queue marks name it ("smssendlog").
    QString logTable;
    // The kind as the user reads it: "短信", "传真", "语音", "彩信", "邮件".
    QString caption;
    // The queue whose rows the kind's runs mark; none for kinds that send without one.
    std::optional<SendQueueMarks::Queue> queue;
    // The user of the log row while it stands running; nothing once it is completed or gone.
    std::function<std::optional<QString>(TCommon &, qint64 logId)> runningUser;
    // The numbers (or addresses) the run wrote ahead into its log row: they may have gone.
    std::function<QStringList(TCommon &, qint64 logId)> writtenAhead;
    // Optional: those of them the service answered and the run logged as sent (told apart from
    // those whose answer was lost).
    std::function<QStringList(TCommon &, qint64 logId)> answered;
    // Completes the running row as interrupted with exactly what it wrote ahead (an empty row
    // goes). Runs inside recovery's transaction; throws SqlError.
    std::function<void(TCommon &, qint64 logId)> completeInterrupted;
    // Optional: the numbers leave every pending item of the user they may have come from.
    std::function<void(TCommon &, const QString &userId, qint64 logId, const QStringList &numbers)> leavePending;
    // Optional: numbers the run had taken out of the list without sending them (told as never sent).
    std::function<QStringList(TCommon &, qint64 logId)> neverWent;
    // The log table its numbers are held under, when another kind's sends ask about them.
    QString heldTable;
    // What a hold of the run's numbers tells of it: its message's first words (or subject) and
    // when it went.
    std::function<EarlierSend(TCommon &, qint64 logId)> describe;
    // Optional: where each of the run's numbers got a message of its own (a personalised run),
    // what a hold of the number tells of it, by SendHolds::Key.
    std::function<QHash<QString, EarlierSend>(TCommon &, qint64 logId)> describeNumbers;
    // Optional: the numbers the user's running rows of the kind wrote ahead (runs going on here,
    // on another computer, or cut short and not yet finished), with what each row sends. A later
    // send asks about them as about held numbers.
    struct RunningNumber
    {
        QString number;
        qint64 logId = 0;
        EarlierSend send;
    };
    std::function<QList<RunningNumber>(TCommon &, const QString &userId)> runningNumbers;

    // runningUser by a select of the row's user whose first '?' is the log row's key, the others
    // bound to values (the running state).
    static std::function<std::optional<QString>(TCommon &, qint64 logId)> UserOfRow(const QString &sql,
                                                                                    const QVariantList &values = {});
    // writtenAhead by a select of the numbers whose one '?' is the log row's key.
    static std::function<QStringList(TCommon &, qint64 logId)> NumbersOfRow(const QString &sql);
    // describe by a select of the message text and the time whose one '?' is the log row's key.
    static std::function<EarlierSend(TCommon &, qint64 logId)> SendOfRow(const QString &sql);
    // runningNumbers by a select of number, log row, message text and time whose one '?' is the
    // user.
    static std::function<QList<RunningNumber>(TCommon &, const QString &userId)> RunningNumbersOf(const QString &sql);
};

// A cut-short run as the user is told about it, until he has seen it.
struct SendNotice
{
    qint64 id = 0;
    QString caption;
    QString logTable;
    qint64 logId = 0;
    // Answered by the service and logged as sent.
    QStringList sent;
    // Written ahead, the answer lost: they may have gone.
    QStringList mayHaveGone;
    QStringList neverWent;
    QDateTime created;
    // The run went through all it was given and could not record its end (a full disk): it was
    // not interrupted.
    bool ranToEnd = false;
    // The run ended on a failure its end box told, naming what went: the notice is on record and
    // not shown again.
    bool told = false;

    // The log table of a notice a run that ended (not cut short) records for a batch whose whole
    // message went and whose answer never came (mail): mayHaveGone names its addresses.
    static QString UnconfirmedTable(const QString &logTable) { return logTable + QStringLiteral(":unconfirmed"); }
    bool Unconfirmed() const { return logTable.endsWith(QStringLiteral(":unconfirmed")); }
};

namespace SendRecovery {

// Modules register their kinds at start-up; a kind registered again replaces the earlier one.
void Register(SendRunKind kind);
std::optional<SendRunKind> KindOf(const QString &logTable);

// Finishes every ended run of every registered kind that this computer started (whoever its user:
// each notice goes to the run's own user) or whose marked rows stand in the user's queue; the
// number of runs finished. A run still going (here or on another computer) is left alone. Throws SqlError; each run is
// its own transaction, so those finished before a failure stay finished.
int RecoverEndedRuns(TCommon &common, const QString &userId);
// The same, a failure swallowed: callers that go on either way (the clears never delete marked
// rows, so nothing is lost by going on).
int TryRecoverEndedRuns(TCommon &common, const QString &userId);

// The notices the user has not yet closed, oldest first.
QList<SendNotice> UnseenNotices(TCommon &common, const QString &userId);
void MarkSeen(TCommon &common, const QList<qint64> &noticeIds);

// Records a notice (for a run that ends knowing what it left behind); its id.
qint64 RecordNotice(TCommon &common, const QString &userId, const SendNotice &notice);

} // namespace SendRecovery
