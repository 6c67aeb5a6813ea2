#pragma once
// The batches of one mass send: the recipients cut into batches of at most SendMaxCount, each
// batch sent by the next mailbox in turn; a refused batch goes to the next mailbox, a mailbox
// given up (three failures) is skipped, and the run ends when every batch is delivered, every
// mailbox is given up, or the user cancels. Failures are gathered into one notice per mailbox.
// Each batch is written ahead before its hand-over, alone or with the next ones in one synced
// write (WriteAheadWindow), and logged as soon as the server answered, before the next one goes;
// while a batch is on its way the run writes the next batch's message. No widgets: the composer
// supplies the senders and hears of each batch.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct MailRecipient
{
    QString address;
    QString name;
    QString company;
    // The EmailSendQueue row; 0 for an address typed into the composer.
    qint64 queueId = 0;
};

// A batch as a write-ahead takes it: its place among the run's batches and its recipients.
struct AheadBatch
{
    int batch = 0;
    QList<MailRecipient> recipients;
};

// One mailbox as the run uses it (EmailSender in the program, fakes in tests).
class BatchSender
{
public:
    virtual ~BatchSender() = default;
    // 0 delivered (the server answered the final dot), else a failure; -4 the whole message went
    // and its answer was lost (it may have been taken: the batch is not tried again in the run),
    // -10 the mailbox is given up.
    virtual int Send(const QStringList &addresses, const QStringList &names) = 0;
    // Send in steps, so that the run goes on with its own work while a batch is on its way:
    // Prepare takes the run's message as it stands for the batch (also while an earlier batch is
    // on its way), Start sends the prepared batch (a sender that waits first hands nothing over
    // when AbortSend comes during the wait), Finish waits for it and answers as Send. A sender
    // without steps of its own sends in Start.
    virtual void Prepare(const QStringList &addresses, const QStringList &names)
    {
        preparedAddresses_ = addresses;
        preparedNames_ = names;
    }
    virtual void Start() { startedCode_ = Send(preparedAddresses_, preparedNames_); }
    // Waits for the mailbox's pause between messages ahead of Start, so that the batch is
    // written ahead only when it is about to go (AbortSend ends the wait).
    virtual void AwaitPace() {}
    virtual int Finish() { return startedCode_; }
    virtual void AbortSend() = 0;
    virtual QString FromAddress() const = 0;
    virtual QString LastError() const = 0;

private:
    QStringList preparedAddresses_;
    QStringList preparedNames_;
    int startedCode_ = 0;
};

// "<%姓名%>", "<%Email%>" and "<%单位%>" replaced by the recipient's values, in this order.
QString PersonaliseText(const QString &text, const MailRecipient &recipient);

class MailSendRun
{
public:
    struct Hooks
    {
        // Before each attempt of a batch (the progress caption).
        std::function<void(int batch, int batchCount, const QList<MailRecipient> &recipients)> BeforeAttempt;
        // Before the message for a batch is taken (its subject): for the batch about to be sent
        // or, while one is on its way, for the next.
        std::function<void(const QList<MailRecipient> &recipients)> Compose;
        // Before a batch that is not written ahead is handed over (after the mailbox's pause and
        // the stop test): mark and log it as on its way, with the next batches the run writes
        // ahead with it, leaving in each those that may go (none: the batch is done without a
        // hand-over). False (they could not be written) stops the run before the batch.
        std::function<bool(QList<AheadBatch> &batches)> WriteAhead;
        // Right before a batch written ahead is handed over. False (that could not be written)
        // stops the run before it.
        std::function<bool(const AheadBatch &batch)> HandingOver;
        // A batch handed over was not delivered: it is free for another attempt, which writes it
        // ahead again. False (that could not be written) stops the run.
        std::function<bool(const QList<MailRecipient> &recipients)> NotDelivered;
        // After a batch was delivered, in the order of the batches, before the next one is handed
        // over: log it and take it off the lists. False (the log could not hold it) stops the run.
        std::function<bool(const QList<MailRecipient> &recipients)> Delivered;
        // A batch whose whole message went to the server without an answer: the server never
        // confirmed it, so it counts as not delivered and stays in the lists; as it may have been
        // taken, this run does not send it again. False (that could not be written) stops the run.
        std::function<bool(const QList<MailRecipient> &recipients)> Unanswered;
        // The current sender's abort, for the cancel button while it sends.
        std::function<void(BatchSender *sender)> SenderStarted;
        // Whether the user cancelled.
        std::function<bool()> Cancelled;
    };

    struct Result
    {
        bool deliveredAny = false;
        bool failureHappened = false;
        // The user cancelled with batches left.
        bool cancelled = false;
        bool allGivenUp = false;
        // WriteAhead, NotDelivered or Delivered stopped the run.
        bool stopped = false;
        // One per mailbox that failed: "邮箱[address]\r\n" + its last reason.
        QStringList notices;
        int batchesDelivered = 0;
        // The recipients of unanswered batches: the server never confirmed their mail.
        QList<MailRecipient> unanswered;
        // Batches written ahead and never handed over, in the order they were written: they did
        // not go, and the caller releases them.
        QList<AheadBatch> notHandedOver;
    };

    static int BatchCount(int recipients, int maxCount);
    // aheadLimit: the most batches one write-ahead takes (see WriteAheadWindow).
    static Result Run(const QList<MailRecipient> &recipients, int maxCount,
                      const std::vector<std::unique_ptr<BatchSender>> &senders, const Hooks &hooks,
                      int aheadLimit = 1);
};
