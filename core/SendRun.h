#pragma once
// The order every send run keeps, written once for the SMS, personalised SMS, fax, voice, MMS and
// mail runs, so that nothing the service accepted (and charged) is ever offered for sending again
// without the user's word, whatever ends the run:
// - the run's marker is on the disk before its first call (RunMarker), set in the transaction
//   that writes the run's row and the numbers that die with its window (SendRunNumbers);
// - before every call its numbers are written ahead in a transaction synced to the disk, and the
//   held numbers the user said yes for leave their holds in it (SendHolds);
// - an accepted call is logged at once and its numbers leave the queue whatever happens to the
//   log (AcceptedBatches); numbers the service answered for that the log could not take are
//   noted in the marker, which was written with room for them, so that a run stopped by a full
//   disk is still told right at the next log-in;
// - a call whose answer was lost stays written ahead while the user is asked whether to send it
//   again; given up, its numbers are taken back and held in one transaction;
// - the run's normal end (it ran to its end, was stopped, or ended on an error it told) is one
//   synced transaction: the kind completes its row, the held numbers the user said no for leave
//   their holds, the run's numbers go; only then does the marker go. A run that cannot record its
//   end stays for recovery (SendRecovery), as a killed one.
// The kinds keep their own rows: each step runs the kind's writes inside the run's transaction.

#include "core/AcceptedBatches.h"
#include "core/SendHolds.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SqlTransaction;
class StatementCache;
class TCommon;

// How a call of written-ahead numbers ended.
enum class SendCallEnd
{
    Accepted,
    Refused,    // surely not taken: nothing went
    Unanswered, // the answer was lost: it may have been taken and charged
};

class SendRun
{
public:
    struct Setup
    {
        QString userId;
        // The table the run's marker, numbers and notices name ("smssendlog", "spsmsrun").
        QString runTable;
        // The log table its numbers are held under (the kind's), when not runTable.
        QString heldTable;
        // What a hold made by the run tells of its message.
        EarlierSend message;
        // The user's word on the held numbers among the run's recipients.
        SendHolds::Answer held;
    };

    SendRun(TCommon &common, Setup setup);
    ~SendRun();
    SendRun(const SendRun &) = delete;
    SendRun &operator=(const SendRun &) = delete;

    // Starts the run: in one transaction writeRow writes the run's row and returns its key, the
    // marker is set (on the disk) and runNumbers (those that die with the window) are written.
    // Throws SqlError: then nothing of the run stands and no call may be made.
    void Begin(const std::function<qint64()> &writeRow, const QStringList &runNumbers = {});
    bool Begun() const { return runId_ != 0; }
    qint64 RunId() const { return runId_; }

    // One write-ahead, right before a call: opened synced; the kind writes its rows (a run not yet
    // begun begins inside it with Begin), names the numbers that go (Going: the held ones the
    // user said yes for leave their holds), and commits. Destroyed uncommitted, nothing of it
    // stands, and a run begun inside it has no marker left.
    class Ahead
    {
    public:
        // statements: the kind's prepared statements, when it keeps them for a loop of write-aheads.
        explicit Ahead(SendRun &run, StatementCache *statements = nullptr);
        ~Ahead();
        Ahead(const Ahead &) = delete;
        Ahead &operator=(const Ahead &) = delete;
        void Begin(qint64 runId, const QStringList &runNumbers = {});
        void Going(const QStringList &numbers);
        void Commit();

    private:
        SendRun &run_;
        std::unique_ptr<SqlTransaction> transaction_;
        bool begun_ = false;
    };

    // Inside the caller's transaction, right before numbers go (in their write-ahead, or when a
    // write-ahead took several calls, in the transaction before each): the held ones the user said
    // yes for leave their holds; from then on this run's recovery covers them.
    void Going(const QStringList &numbers);

    // Logs an accepted call: write writes the log rows and takes the numbers out of the queue;
    // when it fails, leaveQueue takes them out alone and writeAgain is kept for AcceptedBatches,
    // and the numbers are noted as answered in the marker. False when the log rows were not
    // written: the run stops then.
    bool Accepted(const QStringList &numbers, const std::function<void()> &write, std::function<void()> writeAgain,
                  const std::function<void()> &leaveQueue);
    // The kept log writes once more (before the run's end); the numbers still without a log row.
    QStringList WriteAcceptedAgain();
    const AcceptedBatches &AcceptedLog() const { return accepted_; }

    // Written-ahead numbers that did not go: in one transaction release takes them back (rows,
    // queue marks, pending items) and, when the call's answer was lost, the numbers are held.
    // Throws SqlError; the numbers then stay written ahead, for recovery.
    // message: what the hold tells of the numbers' message, where it is not the run's; state: what
    // is known of them (a mail whose final dot the server never answered is Unconfirmed).
    void Withdraw(const std::function<void()> &release, const QStringList &numbers, bool answerLost,
                  const EarlierSend *message = nullptr, HeldState state = HeldState::Unknown);

    // The normal end: finish (the kind's completion or removal of its row) in one synced
    // transaction with the end of the holds the user said no for and of the run's numbers; then
    // the marker goes. False, with the failure's text, when it could not be written: the run
    // stays for recovery. A run never begun ends the holds alone.
    // ranToEnd: the run went through all it was given (a marker note, when the end cannot be
    // written, keeps recovery from calling it interrupted).
    bool End(const std::function<void()> &finish, bool ranToEnd, QString *error = nullptr);
    // The run ended on a failed statement after it wrote numbers ahead: it stays for recovery as a
    // killed one (its marker kept); the holds the user said no for end all the same, as the run
    // told its error. told: false when the caller did not name the numbers the run leaves written
    // ahead, so that the recovery tells them.
    void EndCutShort(bool told = true);

    const QString &UserId() const { return setup_.userId; }
    const QString &HeldTable() const;
    const SendHolds::Answer &Held() const { return setup_.held; }

private:
    void SetMarker(qint64 runId);

    TCommon &common_;
    Setup setup_;
    qint64 runId_ = 0;
    bool over_ = false;
    AcceptedBatches accepted_;
};

// One call of written-ahead numbers until it is accepted or the user gives up: call makes it and
// tells how it ended; after a refusal or a lost answer ask (given that end) says whether to make
// it again, awaitPace waiting between attempts. writeAhead (optional) writes the numbers ahead
// before an attempt whose numbers are not (the first, or one after a refusal); false: none may
// go. withdraw (optional) takes back a refused call before the question, as nothing of it went; a
// call whose answer was lost stays written ahead while the question is open. The stop flag is
// tested before every attempt. Returns how the last attempt ended (Refused when none was made);
// stillAhead: its numbers stand written ahead and not accepted (given up or stopped), for the
// caller to take back, held when the answer was lost.
struct SendAttempts
{
    std::function<SendCallEnd()> call;
    std::function<bool(SendCallEnd end)> ask;
    std::function<void()> awaitPace;
    std::function<bool()> writeAhead;
    std::function<void()> withdraw;
};
SendCallEnd CallUntilAnswered(const SendAttempts &attempts, const bool &stop, bool &failureSeen, bool &stillAhead);
