#include "messaging/SpSmsSendLoop.h"

#include "core/Common.h"
#include "messaging/SmsComposition.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSendLogStore.h"
#include "core/SendRunNumbers.h"
#include "messaging/SmsSendLoop.h"
#include "messaging/SpSmsRunLog.h"

#include <QDateTime>

namespace SpSms {

namespace {
const QString LogNote = QStringLiteral("普通");

// The rows a run sends: those with a number and a text.
QList<int> RunRows(const QList<Message> &rows)
{
    QList<int> going;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows.at(i).number.trimmed().isEmpty() && !rows.at(i).text.trimmed().isEmpty())
            going << i;
    return going;
}
} // namespace

int SegmentLength(const QString &number)
{
    return number.startsWith(QLatin1Char('0')) ? SmsSegment::PhsChars : SmsSegment::MobileChars;
}

QString EndMessage(const SendResult &result, int heldLeftOut)
{
    if (!result.logError.isEmpty())
        return SmsLogFailureMessage(result.logError, !result.sentNumbers.isEmpty() || !result.unloggedNumbers.isEmpty(),
                                    result.rowsLeft == 0);
    if (result.successes == 0 && result.failures == 0 && heldLeftOut > 0)
        return QStringLiteral("没有发送短信。");
    if (result.failures > 0 && !result.unknownNumbers.isEmpty())
        return QStringLiteral("短信发送结束，共成功发送 ") + QString::number(result.successes) + QStringLiteral(" 条。");
    if (result.failures > 0)
        return QStringLiteral("短信发送结束，共成功发送 ") + QString::number(result.successes)
               + QStringLiteral(" 条。\r\n列表里剩余的号码为发送失败或未发送的号码，您可以再次进行发送");
    return QStringLiteral("短信发送完成");
}

QString EndNumbers(const SendResult &result, const HeldNumbers &heldLeftOut)
{
    // After a failed log write the box names what went; the next log-in tells the same run again.
    const QString went = result.logError.isEmpty() ? QString() : SmsLoggedNumbers(result.sentNumbers, result.unloggedNumbers);
    const QString others = SmsEndNumbers(result.unknownNumbers, {}, heldLeftOut);
    return went.isEmpty() || others.isEmpty() ? went + others : went + QStringLiteral("\n\n") + others;
}

SendLoop::SendLoop(TCommon &common, SmsGateway &gateway) : common_(common), gateway_(gateway) {}

SendResult SendLoop::Run(QList<Message> &rows)
{
    SendResult result;
    SmsSendLogStore log(common_, common_.CurrentUserId);
    SendRun run(common_, {common_.CurrentUserId, RunLog::TableName, SmsSendLogStore::TableName,
                          {QString(), QDateTime::currentDateTime()}, Held});
    const QList<int> going = RunRows(rows);
    try {
        SendRows(rows, going, run, log, result);
    } catch (const SqlError &error) {
        // A statement outside the log's own writes failed with a row written ahead, perhaps after
        // the service took it: the run ends as a killed one, its row held by recovery.
        if (result.logError.isEmpty())
            result.logError = error.Text();
    }
    result.unloggedNumbers = run.WriteAcceptedAgain();
    if (!run.AcceptedLog().FirstError().isEmpty() && result.logError.isEmpty())
        result.logError = run.AcceptedLog().FirstError();
    // A sent row is emptied; a row sent in part keeps the text not sent.
    for (int i : going)
        if (!rows.at(i).text.isEmpty())
            ++result.rowsLeft;
    // A run stopped by a failed log write is finished by the recovery, as one cut short.
    if (!result.logError.isEmpty()) {
        run.EndCutShort();
        return result;
    }
    QString error;
    if (!run.End({}, result.rowsLeft == 0, &error))
        result.logError = error;
    return result;
}

void SendLoop::SendRows(QList<Message> &rows, const QList<int> &going, SendRun &run, SmsSendLogStore &log,
                        SendResult &result)
{
    // The run's numbers, written with its first row so that a run cut short names those it never
    // reached.
    QStringList runNumbers;
    for (int i : going)
        runNumbers << rows.at(i).number;
    const int rowCount = int(rows.size());
    // The row under way is finished whatever the stop flag says.
    const bool rowUnderWay = false;
    for (int position = 0; position < going.size(); ++position) {
        if (StopRequested && StopRequested())
            break;
        const int i = going.at(position);
        Message &row = rows[i];
        const QStringList segments = SplitSegments(row.text, SegmentLength(row.number));
        // The pace, then the progress step (where a cancel clicked during the last call is read),
        // then the stop test again: the row after a cancel never starts.
        gateway_.AwaitSendPace();
        if (Progress)
            Progress(i + 1, rowCount);
        if (StopRequested && StopRequested())
            break;

        Item ahead;
        bool aheadFailed = false;
        QString clientSeqList;
        int sent = 0;
        bool declined = false;
        bool stillAhead = false;
        SendCallEnd end = SendCallEnd::Refused;
        while (sent < segments.size()) {
            int code = 0;
            quint32 clientSeq = 0;
            SendAttempts attempts;
            attempts.call = [&] {
                QStringList numbers{row.number};
                code = Interactive ? gateway_.SendVendorSms(numbers, segments.at(sent), QString())
                                   : gateway_.SendSmsBatch(numbers, segments.at(sent), clientSeq, QString(), true);
                if (code == 0)
                    return SendCallEnd::Accepted;
                const bool mayHaveGone = !gateway_.LastSendSurelyNotSent()
                                         && (gateway_.LastSendMayHaveGone() || code == SmsGateway::NoReplyCode);
                return mayHaveGone ? SendCallEnd::Unanswered : SendCallEnd::Refused;
            };
            attempts.ask = [&](SendCallEnd failed) {
                if (!result.logError.isEmpty())
                    return false;
                return AskRetry && AskRetry(SmsRetryQuestion(QString::number(i + 1), gateway_.ErrorText(code), code,
                                                             failed == SendCallEnd::Unanswered));
            };
            // Until a segment of the row went, the row is written ahead before a call and taken
            // back after a refusal.
            if (sent == 0) {
                attempts.writeAhead = [&] {
                    aheadFailed = !WriteAhead(run, log, runNumbers, position, row, int(segments.size()), ahead, result);
                    return !aheadFailed;
                };
                attempts.withdraw = [&] { Withdraw(run, log, ahead, row, false, result); };
            }
            bool failureSeen = false;
            end = CallUntilAnswered(attempts, rowUnderWay, failureSeen, stillAhead);
            if (aheadFailed)
                return;
            if (end != SendCallEnd::Accepted) {
                declined = true;
                break;
            }
            // The vendor library gives no sequence number: its segments leave no pair.
            if (!Interactive)
                clientSeqList += QLatin1Char('|') + QString::number(clientSeq) + QLatin1Char('|');
            ++sent;
        }
        if (declined) {
            // The segments that went out were delivered and charged: they belong in the log,
            // and the row keeps only the text not yet sent, so a second start sends just that.
            if (sent > 0) {
                Message part{row.number, segments.mid(0, sent).join(QString())};
                LogMessage(run, log, ahead, part, sent, clientSeqList, result);
                row.text = segments.mid(sent).join(QString());
            } else if (stillAhead) {
                Withdraw(run, log, ahead, row, end == SendCallEnd::Unanswered, result);
            }
            ++result.failures;
            break;
        }
        const bool logged = LogMessage(run, log, ahead, row, int(segments.size()), clientSeqList, result);
        if (logged)
            ++result.successes;
        // Sent is sent: the row leaves the list even without its log row.
        row = Message{};
        if (!logged)
            break;
    }
}

bool SendLoop::WriteAhead(SendRun &run, SmsSendLogStore &log, const QStringList &runNumbers, int position,
                          const Message &message, int segmentCount, Item &ahead, SendResult &result)
{
    try {
        SendRun::Ahead writing(run);
        ahead.logId = log.InsertRunningRow(message.text, LogNote, segmentCount, QDateTime::currentDateTime());
        // The first row starts the run: its marker, then every number of the run in order.
        if (!run.Begun())
            writing.Begin(ahead.logId, runNumbers);
        ahead.after = log.WriteAheadRows(ahead.logId, {SmsRecipient{message.number, QString(), QString(), 0}}, -1).after;
        SendRunNumbers::SetItem(common_, RunLog::TableName, run.RunId(), position, ahead.logId);
        writing.Going({message.number});
        writing.Commit();
    } catch (const SqlError &error) {
        // What cannot be written ahead does not go out.
        result.logError = error.Text();
        return false;
    }
    return true;
}

bool SendLoop::Withdraw(SendRun &run, SmsSendLogStore &log, const Item &ahead, const Message &message,
                        bool answerLost, SendResult &result)
{
    const QString &number = message.number;
    const EarlierSend send{EarlierSend::FirstWords(message.text), QDateTime::currentDateTime()};
    try {
        run.Withdraw(
            [&] {
                log.ReleaseRows(ahead.logId, ahead.after, -1, {number});
                log.DeleteRows(ahead.logId);
            },
            {number}, answerLost, &send);
        if (answerLost)
            result.unknownNumbers << number;
    } catch (const SqlError &error) {
        // The row stays running with the number: the recovery tells it as may-have-gone.
        result.logError = error.Text();
        return false;
    }
    return true;
}

bool SendLoop::LogMessage(SendRun &run, SmsSendLogStore &log, const Item &ahead, const Message &message,
                          int segmentCount, const QString &clientSeqList, SendResult &result)
{
    const auto write = [&log, ahead, message, segmentCount, clientSeqList, this] {
        SqlTransaction transaction(common_, SqlTransaction::Write);
        log.LogAcceptedRows(ahead.logId, ahead.after, clientSeqList, {});
        log.FinishRow(ahead.logId, message.text, LogNote, segmentCount, 1, QDateTime::currentDateTime());
        transaction.Commit();
    };
    // Written ahead, the number is in the log; a row that stays running is completed by the
    // recovery, told by the marker that the service answered for it.
    if (!run.Accepted({message.number}, write, write, [] {}))
        return false;
    result.sentNumbers << message.number;
    return true;
}

} // namespace SpSms
