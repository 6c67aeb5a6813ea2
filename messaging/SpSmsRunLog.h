#pragma once
// A personalised send is one run, though each of its messages is logged in an smssendlog row of
// its own: the run writes all its numbers with its first row and holds one run marker, and the
// rows carry no markers of their own. A run cut short (killed, or stopped by a failed log write) is
// finished as a whole by the recovery: the numbers whose rows were logged were sent, those whose
// rows still stand running may have gone (their rows are completed "(发送中断)"), the others never
// went; every number that went or may have gone is held like the SMS kind's.

#include <QString>
#include <QStringList>

class SendRunHolds;
class SmsSendLogStore;
class TCommon;
struct SendRunKind;

namespace SpSms {

class RunLog
{
public:
    RunLog(TCommon &common, SmsSendLogStore &log, QString userId);

    // Before the message's first call, in one transaction: its running log row with its number
    // written ahead; the first message also starts the run (its marker, then every number of the
    // run in order); a held number the user said yes for leaves its hold (holds). position: the
    // message's place among runNumbers. The row's 编号 and the number row before it. Throws
    // SqlError; the message must not go out then.
    struct Item
    {
        qint64 logId = 0;
        qint64 after = 0;
    };
    Item WriteAhead(const QStringList &runNumbers, int position, const QString &number, const QString &content,
                    const QString &note, int segments, const SendRunHolds &holds);
    // The run ended knowing what it did: its numbers and marker go. When that fails, or when the
    // run stopped on a failed log write (Release), the recovery finishes it as cut short.
    void End();
    void Release();

    // The personalised runs as recovery finishes them.
    static SendRunKind RunKind();
    // The runs' name for markers, notices and their numbers.
    static inline const QString TableName = QStringLiteral("spsmsrun");

private:
    TCommon &common_;
    SmsSendLogStore &log_;
    QString userId_;
    qint64 runId_ = 0;
};

} // namespace SpSms
