#pragma once
// The batches of one mass send: the recipients cut into batches of at most SendMaxCount, each
// batch sent by the next mailbox in turn; a refused batch goes to the next mailbox, a mailbox
// given up (three failures) is skipped, and the run ends when every batch is delivered, every
// mailbox is given up, or the user cancels. Failures are gathered into one notice per mailbox.
// No widgets: the composer supplies the senders and hears of each delivered batch.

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

// One mailbox as the run uses it (EmailSender in the program, fakes in tests).
class BatchSender
{
public:
    virtual ~BatchSender() = default;
    // 0 delivered, else a failure; -10 the mailbox is given up.
    virtual int Send(const QStringList &addresses, const QStringList &names) = 0;
    virtual void AbortSend() = 0;
    virtual QString FromAddress() const = 0;
    virtual QString LastError() const = 0;
};

// "<%姓名%>", "<%Email%>" and "<%单位%>" replaced by the recipient's values, in this order.
QString PersonaliseText(const QString &text, const MailRecipient &recipient);

class MailSendRun
{
public:
    struct Hooks
    {
        // Before each attempt of a batch (the message's subject, the progress caption).
        std::function<void(int batch, int batchCount, const QList<MailRecipient> &recipients)> BeforeAttempt;
        // After a batch was delivered: log it and take it off the lists. False stops the run.
        std::function<bool(const QList<MailRecipient> &recipients)> Delivered;
        // The current sender's abort, for the cancel button while it sends.
        std::function<void(BatchSender *sender)> SenderStarted;
        // Whether the user cancelled.
        std::function<bool()> Cancelled;
    };

    struct Result
    {
        bool deliveredAny = false;
        bool failureHappened = false;
        bool cancelled = false;
        bool allGivenUp = false;
        // One per mailbox that failed: "邮箱[address]\r\n" + its last reason.
        QStringList notices;
        int batchesDelivered = 0;
    };

    static int BatchCount(int recipients, int maxCount);
    static Result Run(const QList<MailRecipient> &recipients, int maxCount,
                      const std::vector<std::unique_ptr<BatchSender>> &senders, const Hooks &hooks);
};
