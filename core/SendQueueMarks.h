#pragma once
// The in-flight marks of a recipient queue (sendqueue: SMS, fax and voice; EmailSendQueue: mail).
// Before a
// send run hands queued numbers to the service it marks their rows with its own mark (the log
// row of the run), in the transaction that writes them ahead into its log; once the call is
// logged the rows leave the queue, and when the call did not go out they are released. A row
// still marked when no run of it goes on any more (the program was killed, or its log or delete
// failed) may have been sent and charged: it is never sent again unasked.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class StatementCache;
class TCommon;

class SendQueueMarks
{
public:
    // A queue table with its InFlight column and the column of the address a row goes to.
    struct Queue
    {
        QString table;
        QString numberColumn;
    };
    static Queue SmsQueue() { return {QStringLiteral("sendqueue"), QStringLiteral("手机号码")}; }
    static Queue EmailQueue() { return {QStringLiteral("EmailSendQueue"), QStringLiteral("Email")}; }

    SendQueueMarks(TCommon &common, QString userId, Queue queue = SmsQueue());
    ~SendQueueMarks();
    SendQueueMarks(SendQueueMarks &&) noexcept;

    // The mark of the run whose log row is logId in logTable ("smssendlog:12").
    static QString RunMark(const QString &logTable, qint64 logId);

    // Marks those of the user's rows ids that carry no mark yet and returns them, in the order
    // given: only these may go out; the others are gone or belong to another run. Throws SqlError.
    QList<qint64> Claim(const QList<qint64> &ids, const QString &mark);
    // The call did not go out for numbers (for every row of the mark when numbers is empty):
    // their rows are free for another attempt.
    void Release(const QString &mark, const QStringList &numbers = {});
    // The call went out and is logged: the rows of the mark leave the queue.
    void Remove(const QString &mark);
    // The same for the rows ids of the mark only, where a run keeps other rows marked (written
    // ahead and not yet sent); ReleaseRows frees them.
    void RemoveRows(const QString &mark, const QList<qint64> &ids);
    void ReleaseRows(const QString &mark, const QList<qint64> &ids);
    // The numbers of the rows of the mark (whoever's rows they are), in queue order.
    QStringList MarkedNumbers(const QString &mark);

    struct MarkedRow
    {
        qint64 id = 0;
        qint64 logId = 0;
        QString name;
        QString unit;
        QString number;
    };
    // The user's rows marked by runs logged in logTable that have ended, as ended tells from the
    // run's log row, in queue order. The caller logs them as may-have-gone and takes them out with
    // RemoveRows.
    QList<MarkedRow> LeftBehind(const QString &logTable, const std::function<bool(qint64 logId)> &ended);
    void RemoveRows(const QList<qint64> &ids);

private:
    StatementCache &Statements();

    TCommon &common_;
    QString userId_;
    Queue queue_;
    // Claim and Remove run once a batch: kept as long as the marks are, for a run that keeps them.
    std::unique_ptr<StatementCache> statements_;
};
