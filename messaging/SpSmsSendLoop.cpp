#include "messaging/SpSmsSendLoop.h"

#include "core/Common.h"
#include "messaging/SmsComposition.h"
#include "messaging/SmsMessages.h"

#include <QDateTime>

namespace SpSms {

namespace {

// One smssendlog row and its SendLogNumbers row, both or neither.
void WriteLog(TCommon &common, const Message &message, int segmentCount, const QString &clientSeqList)
{
    SqlTransaction transaction(common);
    QSqlQuery insert = common.ExecSql(
        QStringLiteral("insert into smssendlog (UserId,短信内容,发送时间,说明,内容条数,接收号码个数) values (?,?,?,?,?,?)"),
        {common.CurrentUserId, message.text, QDateTime::currentDateTime(), QStringLiteral("普通"), segmentCount, 1});
    QVariant logId = insert.lastInsertId();
    if (!logId.isValid()) {
        QSqlQuery newest =
            common.ExecSql(QStringLiteral("select max(编号) from smssendlog where UserId=?"), {common.CurrentUserId});
        if (newest.next())
            logId = newest.value(0);
    }
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,手机号码,[ClientSeq],userId) Values(?,?,?,?)"),
                   {logId, message.number, clientSeqList, common.CurrentUserId});
    transaction.Commit();
}

} // namespace

int SegmentLength(const QString &number)
{
    return number.startsWith(QLatin1Char('0')) ? SmsSegment::PhsChars : SmsSegment::MobileChars;
}

QString EndMessage(const SendResult &result)
{
    if (!result.logError.isEmpty())
        return SmsLogFailureMessage(result.logError, result.unloggedNumbers, !result.unloggedNumbers.isEmpty());
    if (result.failures > 0)
        return QStringLiteral("短信发送结束，共成功发送 ") + QString::number(result.successes)
               + QStringLiteral(" 条。\r\n列表里剩余的号码为发送失败或未发送的号码，您可以再次进行发送");
    return QStringLiteral("短信发送完成");
}

SendLoop::SendLoop(TCommon &common, SmsGateway &gateway) : common_(common), gateway_(gateway) {}

SendResult SendLoop::Run(QList<Message> &rows)
{
    SendResult result;
    const int rowCount = int(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        if (StopRequested && StopRequested())
            break;
        Message &row = rows[i];
        const QString number = row.number.trimmed();
        if (number.isEmpty() || row.text.trimmed().isEmpty())
            continue;
        const QStringList segments = SplitSegments(row.text, SegmentLength(row.number));
        // The pace, then the progress step (where a cancel clicked during the last call is read),
        // then the stop test again: the row after a cancel never starts.
        gateway_.AwaitSendPace();
        if (Progress)
            Progress(i + 1, rowCount);
        if (StopRequested && StopRequested())
            break;

        QString clientSeqList;
        int sent = 0;
        bool declined = false;
        while (sent < segments.size()) {
            quint32 clientSeq = 0;
            QStringList numbers{row.number};
            const int code = Interactive ? gateway_.SendVendorSms(numbers, segments.at(sent), QString())
                                         : gateway_.SendSmsBatch(numbers, segments.at(sent), clientSeq, QString(), true);
            if (code == 0) {
                // The vendor library gives no sequence number: its segments leave no pair.
                if (!Interactive)
                    clientSeqList += QLatin1Char('|') + QString::number(clientSeq) + QLatin1Char('|');
                ++sent;
                continue;
            }
            const QString question = SmsRetryQuestion(QString::number(i + 1), gateway_.ErrorText(code), code,
                                                      gateway_.LastSendMayHaveGone());
            if (!AskRetry || !AskRetry(question)) {
                declined = true;
                break;
            }
        }
        if (declined) {
            // The segments that went out were delivered and charged: they belong in the log,
            // and the row keeps only the text not yet sent, so a second start sends just that.
            if (sent > 0) {
                Message part{row.number, segments.mid(0, sent).join(QString())};
                LogMessage(part, sent, clientSeqList, result);
                row.text = segments.mid(sent).join(QString());
            }
            ++result.failures;
            break;
        }
        const bool logged = LogMessage(row, int(segments.size()), clientSeqList, result);
        if (logged)
            ++result.successes;
        // Sent is sent: the row leaves the list even without its log row.
        row = Message{};
        if (!logged)
            break;
    }
    return result;
}

bool SendLoop::LogMessage(const Message &message, int segmentCount, const QString &clientSeqList,
                          SendResult &result)
{
    try {
        WriteLog(common_, message, segmentCount, clientSeqList);
    } catch (const SqlError &error) {
        result.logError = error.Text();
        result.unloggedNumbers << message.number;
        return false;
    }
    return true;
}

} // namespace SpSms
