#pragma once
// The send run of the fax and voice composers: the recipients in batches of 100 numbers, one
// gateway call per batch, the retry question for a refused batch, each accepted batch logged
// with its sequence number, and the run's log row completed or removed at the end. Widget-free;
// the composer answers the questions through Host.

#include "core/SendRun.h"
#include "media-messages/MediaGateway.h"
#include "media-messages/MediaSendLog.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

struct MediaBatch
{
    int first = 0;
    int size = 0;
    bool sameBlock = false;
};

namespace MediaBatchSize {
constexpr int Numbers = 100;
}

// Batches of 100; the last of several batches is flagged when it holds fewer or more than 100
// (the fax service joins such a tail to the batches before it). Voice runs never flag.
QList<MediaBatch> PlanMediaBatches(int recipients, bool flagTail);


struct MediaSendJob
{
    MediaKind kind = MediaKind::Fax;
    QList<MediaRecipient> recipients;
    QString title;        // fax 标题, voice 语音标题 (logged only)
    QString content;      // fax 简要内容, voice 文本内容 (the voice message's text)
    QString senderName;   // fax only
    QString receiverName; // fax only
    QString file;         // the fax document sent, or the voice file (empty: the text is spoken)
    QString schedule;     // empty, or "yyyyMMddHHmm00"
    qint64 pendingId = -1; // the pending message sent again; its numbers leave it as they go
    // The user's word on the held numbers among the recipients: those he said yes for leave
    // their holds as they are written ahead, those he said no for with the run's end.
    SendHolds::Answer held;
};

struct MediaSendOutcome
{
    bool sentAnything = false;
    bool failureSeen = false; // a batch was refused, even when a retry then went through
    bool aborted = false;     // stopped with batches not sent
    int acceptedBatches = 0;
    // A log statement failed and ended the run: its text. The numbers sent stand in the log
    // (written before their call) and left the recipients all the same.
    QString logError;
    // The numbers of the next batch could not be written down before its call: the run stopped
    // there, nothing of that batch went out.
    QString writeAheadError;
    // An accepted batch's queue rows could not be deleted: the run stopped; the rows stay marked
    // as in flight until recovery takes them out (they never go out again unasked).
    QString queueError;
    // Numbers of a batch whose call got no answer (the service may have taken it) and that the
    // user did not send again: they stay listed, held, their result unknown.
    QStringList resultUnknown;
    // Listed numbers the run did not send because their queue rows were gone when their batch
    // came (taken out elsewhere, or carried by another run).
    QStringList vanished;
    // Held numbers left out of this send on the user's word, as the question told them.
    HeldNumbers heldLeftOut;
    bool HeldBack() const { return !resultUnknown.isEmpty() || !vanished.isEmpty() || !heldLeftOut.isEmpty(); }
    // The run sent less than it was given: stopped, refused, or numbers held back.
    bool Incomplete() const { return failureSeen || aborted || HeldBack(); }
};

// The notices of a run stopped by writeAheadError or queueError.
inline const QString WriteAheadFailedText = QStringLiteral("发送记录保存失败，其余号码没有发送，原因：");
inline const QString QueueNotEmptiedText =
    QStringLiteral("已发出的号码已记入发送记录，但无法从发送列表中删除（下次发送时不会再发），原因：");
// A statement of the log failed during the run (logError, writeAheadError or queueError): a run
// that wrote numbers ahead ends as a killed one, left to recovery.
bool RunFailed(const MediaSendOutcome &outcome);
// What writeAheadError and queueError tell, a line each; empty when none is set. The queue's
// line only without logError (it says the numbers are logged).
QString RunNoticeText(const MediaSendOutcome &outcome);
// The one box of a run a failed statement ended: LogFailureMessage and RunNoticeText, a line
// each; empty when the run had no failure.
QString RunFailureText(const QString &sentPrefix, const MediaSendOutcome &outcome);
// The recipients of the batch that beforeCall left out (their queue rows were gone) join
// outcome.vanished.
void NoteVanished(const QList<MediaRecipient> &batch, const QList<MediaRecipient> &going, MediaSendOutcome &outcome);
// The end box of a run that did not send all it was given: stoppedLine when it stopped (a stop,
// a retry declined, rows gone under it: "被终止"), else endedLine (also when held numbers were
// left out before the start); then
// leftNumbers ("…发送失败或未发送的号码") when numbers other than those of an unknown result and
// the held ones left out are still listed (MediaRunEndNumbers names those).
QString MediaRunEndText(const QString &stoppedLine, const QString &endedLine, const QString &leftNumbers,
                        int numbersLeft, const MediaSendOutcome &outcome);
// The numbers the end box names apart: unknown result, gone under the run, held back.
QString MediaRunEndNumbers(const MediaSendOutcome &outcome);

// The end message of a run whose log could not be written: sentPrefix ("传真已发出，但…") when
// something went out, else the plain save failure, and the failure.
QString LogFailureMessage(const QString &sentPrefix, const MediaSendOutcome &outcome);

struct MediaSendHost
{
    // Before each call: the position (1-based) and the count of batches.
    std::function<void(int position, int maximum)> progress;
    // The retry question of a refused batch; true sends it again.
    std::function<bool(const QString &question)> askRetry;
    // A typed number was sent and logged: it leaves the typed list.
    std::function<void(const QString &number)> typedNumberSent;
};

// One batch of a fax, voice or MMS run through the gateway until it is accepted or the user
// stops (CallUntilAnswered). The stop flag is tested after the progress step (which reads a 取消
// waiting in the event queue while the previous call blocked) and again right before every call:
// after 取消 only the call already in flight completes. A refused batch is taken back and asks
// whether to send it again; a batch whose answer was lost stays written ahead while it asks, and
// given up is taken back and held in one transaction.
struct MediaBatchSend
{
    std::function<int()> call;                  // the gateway call: 0 accepted, else the code
    std::function<QString(int code)> question;  // the retry question of a refused call
    // Before the progress step and before a retry: what is left of the send pace.
    std::function<void()> awaitPace;
    // Right before a call whose numbers are not written ahead: its numbers written down as in
    // flight; false when none of them may go (the batch is passed over). A SqlError stops the run
    // before the call goes out.
    std::function<bool()> beforeCall;
    // What beforeCall wrote is taken back: held when answerLost (the call may have gone).
    std::function<void(bool answerLost)> withdraw;
    // The numbers of the call.
    std::function<QStringList()> numbers;
    // The refused call surely never reached the service (the gateway's LastSendSurelyNotSent).
    std::function<bool()> surelyNotSent;
};
// True when the batch was accepted; false when the user stopped (stop is set then) or nothing of
// the batch may go. Notes a refusal (failureSeen), a call without answer that the user does not
// send again (resultUnknown) and a failed write ahead (writeAheadError, and the SqlError goes on)
// in the outcome.
bool SendMediaBatch(const MediaSendHost &host, bool &stop, int position, int count, const MediaBatchSend &send,
                    MediaSendOutcome &outcome);
// An accepted batch of a fax, voice or MMS run: write logs it (SendRun::Accepted keeps it to be
// written again when it fails), leaveQueue takes its rows out of the queue and its typed numbers
// leave the typed list. A failure of either is noted in the outcome and sets stop.
void LogMediaAccepted(SendRun &run, const QList<MediaRecipient> &sent, const std::function<void()> &write,
                      const std::function<void()> &leaveQueue, const MediaSendHost &host, bool &stop,
                      MediaSendOutcome &outcome);

class MediaSendLoop
{
public:
    using Host = MediaSendHost;

    MediaSendLoop(MediaGateway &gateway, MediaSendLog &log, Host host, bool &abortRequested);

    // Runs the job (runs cut short earlier are recovery's, done before). A failed log
    // statement ends the run and is reported in the outcome; an accepted batch leaves the
    // recipients whatever happens to its log, and a run that wrote numbers ahead ends as a killed
    // one, its row left running for recovery. Throws SqlError only when the run's row cannot be
    // written at all (nothing was sent then).
    MediaSendOutcome Run(const MediaSendJob &job, const QDateTime &now = QDateTime::currentDateTime());

    // "第2件传真发送失败。原因：..." and the question whether to send it again.
    static QString FailureQuestion(MediaKind kind, int batchNumber, const QString &errorText, int code);

private:
    // One batch until it is accepted and logged or the user stops.
    void SendBatch(SendRun &run, const MediaSendJob &job, const QList<MediaBatch> &batches, int k,
                   MediaSendOutcome &outcome);
    int Call(const MediaSendJob &job, const QStringList &numbers, bool sameBlock, quint32 &clientSeq);
    void LogAccepted(SendRun &run, const QList<MediaRecipient> &sent, quint32 clientSeq, MediaSendOutcome &outcome);

    MediaGateway &gateway_;
    MediaSendLog &log_;
    Host host_;
    bool &abort_;
    bool wroteAhead_ = false; // numbers of the run were written ahead: something may have gone
};
