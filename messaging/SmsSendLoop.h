#pragma once
// The SMS send loop: the recipients split into mobile and PHS numbers, each group sent in
// batches of 200 numbers, one gateway call per batch and segment, a retry question for every
// rejected segment, and the log of what went out. Runs on the main thread; the window keeps
// itself alive through the Host callbacks.

#include "core/AcceptedBatches.h"
#include "messaging/SmsGateway.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class SmsSendLogStore;

struct SmsRecipient
{
    QString number;
    QString name;
    QString unit;
    qint64 queueId = 0; // 0: a typed number
};

struct SmsSendJob
{
    QList<SmsRecipient> recipients;
    QString composedText;
    bool push = false;
    QString url;
    QString schTime;
    bool interactive = false; // "互动短信": the vendor channel for the mobile group
    QString logNote;
};

struct SmsSendOutcome
{
    bool sentAnything = false;
    bool failureNoted = false;
    // A statement of the log failed and stopped the send: its text, and the numbers that went
    // out and still have no log row after the send wrote the log again. A log row that could not
    // be finished stays running with its numbers; the next send completes it.
    QString logError;
    QStringList unloggedNumbers;
    int mobileSegments = 0;
    int phsSegments = 0;
    int calls = 0;
};

namespace SmsBatch {
constexpr int Numbers = 200;
}

// A number not starting with "1" and longer than six characters.
bool IsPhsNumber(const QString &number);

class SmsSendLoop
{
public:
    struct Host
    {
        // Progress position (1-based) and maximum, after each step.
        std::function<void(int position, int maximum)> progress;
        // The retry question; true repeats the segment.
        std::function<bool(const QString &question)> askRetry;
        // A typed number went out and leaves the typed box.
        std::function<void(const QString &number)> typedNumberSent;
    };

    SmsSendLoop(SmsGateway &gateway, SmsSendLogStore &log, Host host, bool &stopRequested);

    // Completes the running rows earlier sends left, then sends, logs and leaves the log row
    // final (or deletes it when nothing went out). A failed log statement stops the send and is
    // reported in the outcome, never thrown; accepted numbers leave the list all the same.
    SmsSendOutcome Run(const SmsSendJob &job, const QDateTime &now = QDateTime::currentDateTime());

private:
    struct Group
    {
        QList<int> members; // indices into the job's recipients
        int segmentChars = 0;
        int segments = 0;
        bool mobile = true;
    };
    void SendGroup(const SmsSendJob &job, const Group &group, qint64 logId, SmsSendOutcome &outcome);
    int Call(const SmsSendJob &job, bool mobile, QStringList &numbers, const QString &text, quint32 &clientSeq,
             bool isSameBlock);
    void LogBatch(const SmsSendJob &job, const QList<int> &batch, const QStringList &kept, qint64 logId,
                  const QString &clientSeqList, SmsSendOutcome &outcome);
    static QString LogContent(const SmsSendJob &job);
    void Finish(const SmsSendJob &job, const Group &mobile, qint64 logId, const QDateTime &now,
                SmsSendOutcome &outcome);

    SmsGateway &gateway_;
    SmsSendLogStore &log_;
    Host host_;
    bool &stop_;
    int position_ = 0;
    int maximum_ = 0;
    AcceptedBatches accepted_;
};
