#include "messaging/SpSmsRunLog.h"

#include "core/Common.h"
#include "core/SendRecovery.h"
#include "core/SendRunNumbers.h"
#include "messaging/SmsSendLogStore.h"

#include <QSqlQuery>

namespace SpSms {

namespace {

// Of the run's numbers whose rows stand in the log, the columns (of the number r and its row l);
// rowTest: a further condition on the row.
QString RunRowsSql(const QString &columns, const QString &rowTest = QString())
{
    return QStringLiteral("select %1 from SendRunNumbers r join smssendlog l on l.编号=r.ItemId "
                          "where r.LogTable='%2' and r.LogId=?%3 order by r.Position")
        .arg(columns, RunLog::TableName, rowTest);
}

QString RunRowNumbersSql(const QString &rowTest)
{
    return RunRowsSql(QStringLiteral("r.Number"), rowTest);
}

} // namespace

SendRunKind RunLog::RunKind()
{
    SendRunKind kind;
    kind.logTable = TableName;
    kind.caption = QStringLiteral("专项短信");
    // Asked about by every SMS send, personalised or not.
    kind.heldTable = SmsSendLogStore::TableName;
    kind.runningUser = [](TCommon &common, qint64 runId) -> std::optional<QString> {
        const QString user = SendRunNumbers::UserOf(common, TableName, runId);
        if (user.isEmpty())
            return std::nullopt;
        return user;
    };
    // A row completed, or whose number row has the service's answer, was sent; a row still
    // running without one may have gone.
    kind.writtenAhead = SendRunKind::NumbersOfRow(RunRowNumbersSql(QString()));
    kind.answered = SendRunKind::NumbersOfRow(RunRowNumbersSql(
        QStringLiteral(" and (l.接收号码个数<>-1 or exists (select 1 from SendLogNumbers n "
                       "where n.短信编号=l.编号 and n.ClientSeq<>''))")));
    kind.describe = SendRunKind::SendOfRow(QStringLiteral("select 短信内容,发送时间 from smssendlog where 编号=?"));
    // Each number's message is the text of its own row.
    kind.describeNumbers = [](TCommon &common, qint64 runId) {
        QSqlQuery rows = common.ExecSql(RunRowsSql(QStringLiteral("r.Number,l.短信内容,l.发送时间")), {runId});
        QHash<QString, EarlierSend> sends;
        while (rows.next())
            sends.insert(SendHolds::Key(rows.value(0).toString()),
                         {EarlierSend::FirstWords(rows.value(1).toString()), rows.value(2).toDateTime()});
        return sends;
    };
    kind.completeInterrupted = [](TCommon &common, qint64 runId) {
        QSqlQuery rows =
            common.ExecSql(RunRowsSql(QStringLiteral("r.ItemId"), QStringLiteral(" and l.接收号码个数=-1")), {runId});
        QList<qint64> running;
        while (rows.next())
            running << rows.value(0).toLongLong();
        rows.finish();
        SmsSendLogStore store(common, QString());
        for (qint64 logId : running)
            store.CompleteInterrupted(logId);
    };
    return kind;
}

} // namespace SpSms
