#include "core/SendRun.h"

#include "core/Common.h"
#include "core/RunMarker.h"
#include "core/SendRunNumbers.h"

SendRun::SendRun(TCommon &common, Setup setup) : common_(common), setup_(std::move(setup)) {}

SendRun::~SendRun()
{
    // Neither ended nor given up: what it wrote ahead is recovery's, as after a kill.
    if (!over_ && Begun())
        RunMarker::Release(setup_.runTable, runId_);
}

const QString &SendRun::HeldTable() const
{
    return setup_.heldTable.isEmpty() ? setup_.runTable : setup_.heldTable;
}

void SendRun::SetMarker(qint64 runId)
{
    // A run that could not say it is going on here would, killed, leave its rows in flight for ever.
    if (!RunMarker::Set(setup_.runTable, runId))
        throw SqlError(RunMarker::FailureText());
    runId_ = runId;
}

void SendRun::Begin(const std::function<qint64()> &writeRow, const QStringList &runNumbers)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    SetMarker(writeRow());
    try {
        SendRunNumbers::Write(common_, setup_.userId, setup_.runTable, runId_, runNumbers);
        transaction.Commit();
    } catch (...) {
        RunMarker::Clear(setup_.runTable, runId_);
        runId_ = 0;
        throw;
    }
}

SendRun::Ahead::Ahead(SendRun &run, StatementCache *statements)
    : run_(run),
      transaction_(statements ? std::make_unique<SqlTransaction>(run.common_, SqlTransaction::Durable, *statements)
                              : std::make_unique<SqlTransaction>(run.common_, SqlTransaction::Durable))
{
}

SendRun::Ahead::~Ahead()
{
    if (!transaction_)
        return;
    transaction_.reset();
    // Nothing of the run stands: neither may its marker.
    if (begun_) {
        RunMarker::Clear(run_.setup_.runTable, run_.runId_);
        run_.runId_ = 0;
    }
}

void SendRun::Ahead::Begin(qint64 runId, const QStringList &runNumbers)
{
    run_.SetMarker(runId);
    begun_ = true;
    SendRunNumbers::Write(run_.common_, run_.setup_.userId, run_.setup_.runTable, runId, runNumbers);
}

void SendRun::Ahead::Going(const QStringList &numbers)
{
    run_.Going(numbers);
}

void SendRun::Going(const QStringList &numbers)
{
    SendHolds::ReleaseConfirmed(common_, setup_.userId, HeldTable(), setup_.held, numbers);
}

void SendRun::Ahead::Commit()
{
    transaction_->Commit();
    transaction_.reset();
    begun_ = false;
}

bool SendRun::Accepted(const QStringList &numbers, const std::function<void()> &write, std::function<void()> writeAgain,
                       const std::function<void()> &leaveQueue)
{
    if (accepted_.Log(numbers, write, std::move(writeAgain), leaveQueue))
        return true;
    // The log could not say that the service answered for them: the marker says it instead.
    if (Begun())
        RunMarker::NoteAnswered(setup_.runTable, runId_, numbers);
    return false;
}

QStringList SendRun::WriteAcceptedAgain()
{
    accepted_.WriteAgain();
    return accepted_.UnloggedNumbers();
}

void SendRun::Withdraw(const std::function<void()> &release, const QStringList &numbers, bool answerLost,
                       const EarlierSend *message, HeldState state)
{
    SqlTransaction transaction(common_, SqlTransaction::Write);
    release();
    if (answerLost)
        SendHolds::Hold(common_, setup_.userId, HeldTable(), runId_, numbers, message ? *message : setup_.message, state);
    transaction.Commit();
}

bool SendRun::End(const std::function<void()> &finish, bool ranToEnd, QString *error)
{
    if (over_)
        return true;
    over_ = true;
    const QStringList &leftOut = setup_.held.LeftOut();
    if (!Begun() && leftOut.isEmpty())
        return true;
    try {
        // On the disk before the marker goes: a power cut after that must not bring back a run
        // that stands running with no marker, taken for another computer's for good.
        SqlTransaction transaction(common_, SqlTransaction::Durable);
        if (Begun() && finish)
            finish();
        SendHolds::Release(common_, setup_.userId, HeldTable(), leftOut);
        if (Begun())
            SendRunNumbers::Remove(common_, setup_.runTable, runId_);
        transaction.Commit();
    } catch (const SqlError &failure) {
        if (error)
            *error = failure.Text();
        if (Begun() && ranToEnd)
            RunMarker::NoteRanToEnd(setup_.runTable, runId_);
        over_ = false;
        EndCutShort();
        return false;
    }
    if (Begun())
        RunMarker::Clear(setup_.runTable, runId_);
    return true;
}

void SendRun::EndCutShort(bool told)
{
    if (over_)
        return;
    over_ = true;
    if (Begun()) {
        // Its caller tells the failure and what went: the recovery that finishes the run does not
        // tell the same numbers again.
        if (told)
            RunMarker::NoteTold(setup_.runTable, runId_);
        RunMarker::Release(setup_.runTable, runId_);
    }
    const QStringList &leftOut = setup_.held.LeftOut();
    if (leftOut.isEmpty())
        return;
    try {
        SqlTransaction transaction(common_, SqlTransaction::Write);
        SendHolds::Release(common_, setup_.userId, HeldTable(), leftOut);
        transaction.Commit();
    } catch (const SqlError &) {
        // They stay held: asked about once more, never sent unasked.
    }
}

SendCallEnd CallUntilAnswered(const SendAttempts &attempts, const bool &stop, bool &failureSeen, bool &stillAhead)
{
    SendCallEnd end = SendCallEnd::Refused;
    stillAhead = false;
    for (;;) {
        // A stop after a lost answer leaves it written ahead: the caller takes it back and holds it.
        if (stop)
            return end;
        if (!stillAhead) {
            if (attempts.writeAhead && !attempts.writeAhead())
                return SendCallEnd::Refused;
            stillAhead = true;
        }
        end = attempts.call();
        if (end == SendCallEnd::Accepted) {
            stillAhead = false;
            return end;
        }
        failureSeen = true;
        // Nothing of a refused call went: its numbers are free while the user decides.
        if (end == SendCallEnd::Refused && attempts.withdraw) {
            attempts.withdraw();
            stillAhead = false;
        }
        if (!attempts.ask || !attempts.ask(end))
            return end;
        if (attempts.awaitPace)
            attempts.awaitPace();
    }
}
