#pragma once
// The SMS send loop: the recipients split into mobile and PHS numbers, each group sent in
// batches of 200 numbers, one gateway call per batch and segment, a retry question for every
// rejected segment, and the log of what went out. Runs on the main thread; the window keeps
// itself alive through the Host callbacks.

#include "core/SendRun.h"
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
    // The pending SMS being sent (-1: none): a typed number leaves its list before its call, so
    // that what a killed send may have sent is never offered again from there.
    qint64 draftId = -1;
    // The user's word on the held numbers among the recipients: those he said yes for leave
    // their holds as they are written ahead, those he said no for (left out) with the run's end.
    SendHolds::Answer held;
};

struct SmsSendOutcome
{
    bool sentAnything = false;
    bool failureNoted = false;
    // The numbers the service took, in order (what a box after a failed log write names).
    QStringList sentNumbers;
    // A statement of the log failed and stopped the send: its text, and the numbers that went
    // out and still have no log row after the send wrote the log again. A log row that could not
    // be finished stays running with its numbers; the next send completes it.
    QString logError;
    QStringList unloggedNumbers;
    // Queue rows gone under the run (taken or deleted elsewhere): not sent by it.
    QStringList vanishedNumbers;
    // Batches whose answer was lost and that the user chose not to send again: they may have gone
    // out; they stay in the list, held, so that the next send asks first.
    QStringList unknownNumbers;
    // Recipients that neither went out nor left the list: what the end message may call unsent.
    int leftUnsent = 0;
    // Calls of batches and segments never made (accepted ones and those of batches whose rows
    // were all gone count as made).
    int callsLeft = 0;
    int mobileSegments = 0;
    int phsSegments = 0;
    int calls = 0;

    // The stop request held calls back: a stop after the last call stopped nothing.
    bool Stopped(bool stopRequested) const
    {
        return (stopRequested && (leftUnsent > 0 || callsLeft > 0)) || !vanishedNumbers.isEmpty();
    }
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

    // Sends, logs and leaves the log row final with the time the send ended (or deletes it when
    // nothing went out). Before every call the stop flag is tested and the batch's numbers are
    // written ahead; after an accepted call they are logged at once. A failed statement (the
    // log's, or the gateway's during a call) stops the send and is reported in the outcome, never
    // thrown; accepted numbers leave the list all the same, and a run that wrote numbers ahead
    // ends as a killed one: its row stays running for recovery, which names and holds them.
    SmsSendOutcome Run(const SmsSendJob &job, const QDateTime &startedAt = QDateTime::currentDateTime());

private:
    struct Group
    {
        QList<int> members; // indices into the job's recipients
        int segmentChars = 0;
        int segments = 0;
        bool mobile = true;
    };
    // One batch of a group: its segments, each call preceded by the pace, the progress step and
    // the stop test, the first one also by the batch's write-ahead.
    struct Batch
    {
        QList<int> members; // indices into the job's recipients
        QString place;      // batch number, for the retry question
        bool isSameBlock = false;
        bool mobile = true;
    };
    void SendGroup(SendRun &run, const SmsSendJob &job, const Group &group, SmsSendOutcome &outcome);
    void SendBatch(SendRun &run, const SmsSendJob &job, const Group &group, const Batch &batch,
                   SmsSendOutcome &outcome);
    int Call(const SmsSendJob &job, bool mobile, QStringList &numbers, const QString &text, quint32 &clientSeq,
             bool isSameBlock);
    // True when the write-ahead went through; the run stops otherwise.
    bool WriteAhead(SendRun &run, const SmsSendJob &job, const Batch &batch, QList<int> &going, qint64 &after,
                    SmsSendOutcome &outcome);
    // Logs an accepted call at once; false stops the run.
    bool LogAccepted(SendRun &run, const SmsSendJob &job, const QList<int> &going, const QStringList &kept,
                     qint64 after, const QString &clientSeqList, bool firstSegment);
    // The batch was written ahead and no call of it was accepted: its numbers are free again, and
    // held when the last answer was lost.
    void ReleaseUnsent(SendRun &run, bool answerLost, const SmsSendJob &job, const QList<int> &going, qint64 after,
                       SmsSendOutcome &outcome);
    static QString LogContent(const SmsSendJob &job);
    void Finish(SendRun &run, const SmsSendJob &job, const Group &mobile, SmsSendOutcome &outcome);

    SmsGateway &gateway_;
    SmsSendLogStore &log_;
    Host host_;
    bool &stop_;
    int position_ = 0;
    int maximum_ = 0;
    int callsMade_ = 0; // of the maximum_ planned
    bool wroteAhead_ = false; // numbers of the run were written ahead: something may have gone
};
