// The sending half of the SMS composer: immediate and scheduled sends, cancelling, and saving
// the message as a pending SMS.
#include "messaging/SmsSendForm.h"

#include "core/AcceptedBatches.h"
#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/SqlLiteral.h"
#include "messaging/SchTimeSelectForm.h"
#include "messaging/SendLogForm.h"
#include "messaging/SmsDraftStore.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlRecord>
#include <QToolButton>

bool TSMSSendForm::AskRetry(const QString &question)
{
    // While the progress window blocks this one, the question belongs to the progress window.
    return AskRetrySend(progress_ ? static_cast<QWidget *>(progress_) : this, question);
}

// Both send buttons call this before anything else, so runs that were cut short are settled before
// the recipients are counted. The notices appear only when at least one run was recovered, and a
// failure to show them does not stop the count.
bool TSMSSendForm::HasRecipients()
{
    // What a send cut short left is finished and told before anything else, even when the list is
    // empty now.
    if (SendRecovery::TryRecoverEndedRuns(common_, common_.CurrentUserId) > 0)
        DatabaseStep(SmsMessage::QueryFailed, [this] { ShowSendNotices(); });
    if (CountRecipients() == 0) {
        Inform(SmsMessage::EmptyList);
        return false;
    }
    return true;
}

// Sends at once: the empty schTime passed to SendMessages is what tells this apart from the
// scheduled send in BitBtn1Click.
void TSMSSendForm::Button1Click()
{
    if (!HasRecipients())
        return;
    if (PushMode() && Edit2->text().isEmpty()) {
        Inform(SmsMessage::EnterWapUrl);
        Edit2->setFocus();
        return;
    }
    // The progress window's cancel sets this member and nothing in the run clears it, so without
    // the reset a cancelled send would leave the next one already stopped.
    StopRequested = false;
    SendMessages(PushMode(), QString());
}

// Sends at a chosen time. The balance, the push address and the time are settled in that order,
// and any of them can end the click before SendMessages is reached.
void TSMSSendForm::BitBtn1Click()
{
    if (!HasRecipients())
        return;
    // The check needs the account's balance as it stands; a failed query is told as itself.
    const std::optional<double> balance = QueryBalance();
    if (!balance)
        return;
    // Both factors are read back from the label texts, so the check is only as current as what the
    // labels show. With labels that read 0.5 and 40 the cost is 20; a balance of 19.9 is refused
    // and one of exactly 20 goes on.
    if (*balance < LabelNumber(Label16) * LabelNumber(Label10)) {
        Inform(SmsMessage::OverBalance);
        return;
    }
    if (PushMode() && Edit2->text().isEmpty()) {
        Inform(SmsMessage::EnterWapUrl);
        Edit2->setFocus();
        return;
    }
    TSchTimeSelectForm schedule(this);
    if (schedule.exec() != QDialog::Accepted)
        return;
    StopRequested = false;
    SendMessages(PushMode(), schedule.SchTime());
}

void TSMSSendForm::Button2Click()
{
    reject();
}

// Runs one send from start to end: gathers the recipients, drops the held ones, composes the text,
// runs the loop and shows the result. The recipients must be final before the loop starts, because
// the job is handed over as const.
void TSMSSendForm::SendMessages(bool push, const QString &schTime)
{
    if (RichEdit1->toPlainText().isEmpty()) {
        Inform(SmsMessage::EmptyContent);
        return;
    }
    SmsSendJob job;
    job.push = push;
    job.url = Edit2->text();
    job.schTime = schTime;
    job.interactive = Interactive();
    job.logNote = LogNote;
    job.draftId = DraftId;
    // CollectRecipients throws on a failed query; DatabaseStep turns that into false, so an
    // unreadable list is not mistaken for an empty one.
    if (!DatabaseStep(SmsMessage::QueryFailed, [&] { job.recipients = CollectRecipients(push); }))
        return;
    if (job.recipients.isEmpty()) {
        Inform(push ? SmsMessage::NoPushNumber : SmsMessage::NoNumber);
        return;
    }
    // This can remove every recipient, hence the second emptiness check after it.
    if (!LeaveOutHeld(job))
        return;
    if (job.recipients.isEmpty()) {
        // Nothing is left to send: this send ends here, and with it the holds the user said no for.
        DatabaseStep(SmsMessage::SaveFailed,
                     [&] { SendHolds::EndLeftOut(common_, common_.CurrentUserId, SmsSendLogStore::TableName, job.held); });
        InformNumbers(SmsSendEndMessage(true, false, false), SmsEndNumbers({}, {}, heldLeftOut_));
        return;
    }
    // Must come before ComposedText, which takes info_ along with the options. The time is also
    // read once here, so the whole run works from one composed text.
    UpdateContentInfo();
    job.composedText = ComposedText(ContentOptions(), info_, QDateTime::currentDateTime());

    SmsSendOutcome outcome;
    {
        // The run processes events while it works, so an enabled send button could start a second
        // run inside the first. The guard turns both buttons on again when the block ends, also on
        // an exception, and before ShowSendResult opens its boxes.
        Button1->setEnabled(false);
        BitBtn1->setEnabled(false);
        // The send is over however it ended: the cancel button closes the window again.
        const auto sendOver = qScopeGuard([this] {
            Button1->setEnabled(true);
            BitBtn1->setEnabled(true);
        });
        outcome = RunSendLoop(job);
    }
    ShowSendResult(outcome);
}

bool TSMSSendForm::LeaveOutHeld(SmsSendJob &job)
{
    // Cleared first, so that a failed look-up or a send without held numbers does not report those
    // of the send before.
    heldLeftOut_ = {};
    QStringList numbers;
    for (const SmsRecipient &recipient : std::as_const(job.recipients))
        numbers << recipient.number;
    if (!DatabaseStep(SmsMessage::QueryFailed, [&] {
            job.held = SendHolds::Ask(common_, common_.CurrentUserId, SmsSendLogStore::TableName, numbers,
                                      [this](const HeldNumbers &asked) { return AskSendHeld(asked); });
        }))
        return false;
    // Nothing was left out, so the recipients stay as they are and heldLeftOut_ stays empty.
    if (job.held.LeftOut().isEmpty())
        return true;
    // Matches by number and not by row: a held number that is both marked in the queue and typed
    // loses both entries.
    job.recipients.removeIf([&job](const SmsRecipient &recipient) { return job.held.IsLeftOut(recipient.number); });
    heldLeftOut_ = job.held.LeftOutHeld();
    return true;
}

bool TSMSSendForm::AskSendHeld(const HeldNumbers &held)
{
    return SendNotices::AskSendHeld(this, QStringLiteral("短信"), held);
}

void TSMSSendForm::ShowSendNotices()
{
    SendNotices::ShowUnseen(common_, common_.CurrentUserId, this);
}

void TSMSSendForm::InformNumbers(const QString &text, const QString &numbers)
{
    if (numbers.isEmpty())
        Inform(text);
    else
        SendNotices::ShowNumbers(this, ApplicationTitle(), text, {numbers});
}

// Queue rows carry their ID as the last field and typed numbers carry 0. SmsSendLogStore tells the
// two kinds apart by that value, so a typed number must keep the 0.
QList<SmsRecipient> TSMSSendForm::CollectRecipients(bool push)
{
    // Outside push mode the first test decides, and the number's class is not looked up.
    const auto sendable = [this, push](const QString &number) { return !push || common_.NumberTypeOf(number) == 1; };
    QList<SmsRecipient> recipients;
    if (ADOQuery1.IsOpen()) {
        for (int row = 0; row < ADOQuery1.RecordCount(); ++row) {
            const QSqlRecord record = ADOQuery1.record(row);
            const QString number = record.value(QStringLiteral("手机号码")).toString();
            if (record.value(QStringLiteral("发送")).toBool() && sendable(number))
                recipients << SmsRecipient{number, record.value(QStringLiteral("姓名")).toString(),
                                           record.value(QStringLiteral("单位")).toString(),
                                           record.value(QStringLiteral("ID")).toLongLong()};
        }
    }
    for (const QString &line : TypedLines())
        if (sendable(line))
            recipients << SmsRecipient{line, QString(), QStringLiteral("新号码"), 0};
    return recipients;
}

// Runs the loop synchronously under a progress window. The callbacks capture the local window by
// reference, so they must not be called once this method has returned.
SmsSendOutcome TSMSSendForm::RunSendLoop(const SmsSendJob &job)
{
    auto progress = std::make_unique<TProgressForm>(this, true, true);
    progress->setWindowTitle(QStringLiteral("发送进度"));
    progress->Label1->setText(QStringLiteral("正在发送,请稍等..."));
    // Cancel only raises the flag that the loop was given; it neither closes the window nor breaks
    // off the run here.
    progress->OnCancel = [this] { StopRequested = true; };
    progress->show();
    progress_ = progress.get();
    // Declared after the window, so it runs before the window is destroyed and AskRetry cannot get
    // a dangling parent.
    const auto forget = qScopeGuard([this] { progress_ = nullptr; });
    QCoreApplication::processEvents();

    SmsSendLoop::Host host;
    host.progress = [this, &progress](int position, int maximum) {
        SetStatus(0, SmsSendingStatus(position, maximum));
        progress->ProgressBar1->setMaximum(maximum);
        progress->ProgressBar1->setValue(position);
        // Lets the bar repaint and a click on cancel arrive while the loop holds the thread.
        QCoreApplication::processEvents();
    };
    host.askRetry = [this, &progress](const QString &question) {
        const bool again = AskRetry(question);
        if (again) {
            progress->raise();
            QCoreApplication::processEvents();
        }
        return again;
    };
    // Takes one matching line per call. Typed lines A, B, A become B, A after the first report of
    // A, and the second A stays until it is reported too. What remains in the box is what has not
    // been sent.
    host.typedNumberSent = [this](const QString &number) {
        QStringList lines = TypedLines();
        lines.removeOne(number);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    };
    SmsSendLogStore log(common_, common_.CurrentUserId);
    SmsSendLoop loop(gateway_, log, host, StopRequested);
    return loop.Run(job);
}

// Ends in one of three ways: a log failure, an end message about something unsent or held, or full
// success. Only full success clears the text, so after the other two the user can try again.
void TSMSSendForm::ShowSendResult(const SmsSendOutcome &outcome)
{
    if (outcome.sentAnything) {
        SetStatus(0, SmsMessage::SendEnded);
        // Reads the account again only if it was already open; while it is closed, the balance
        // label below shows 0.
        DatabaseStep(SmsMessage::QueryFailed, [this] {
            if (common_.AccountQue.IsOpen())
                common_.ReopenDataSet(common_.AccountQue);
        });
        const QString column = Interactive() ? QStringLiteral("Balance2") : QStringLiteral("Balance");
        SetBalanceLabel(common_.AccountQue.IsOpen() ? common_.AccountQue.Value(column).toDouble() : 0, 2);
        Label16->setText(QStringLiteral("0.1元"));
        if (SendLogForm)
            SendLogForm->LoadRecords();
    } else {
        SetStatus(0, SmsMessage::SendFailed);
    }
    // The run changes the queue table, so the list is read again before the counts and messages
    // that follow.
    DatabaseStep(SmsMessage::QueryFailed, [this] { OpenQueue(); });

    const QString numbers = SmsEndNumbers(outcome.unknownNumbers, outcome.vanishedNumbers, heldLeftOut_);
    if (!outcome.logError.isEmpty()) {
        UpdateSelectedCount(-999);
        // The numbers in the list below the text, however many they are, each named once.
        QStringList parts;
        if (const QString went = SmsLoggedNumbers(outcome.sentNumbers, outcome.unloggedNumbers); !went.isEmpty())
            parts << went;
        if (!numbers.isEmpty())
            parts << numbers;
        InformNumbers(SmsLogFailureMessage(outcome.logError, outcome.sentAnything, outcome.callsLeft == 0),
                      parts.join(QStringLiteral("\n\n")));
        UpdateContentInfo();
        return;
    }
    // The numbers named on their own are not among "failed or unsent".
    const bool othersUnsent = outcome.leftUnsent > outcome.unknownNumbers.size() || outcome.callsLeft > 0;
    // With 3 left unsent, 3 unknown numbers and no calls left, othersUnsent is false; with 5 left
    // unsent it is true. Held numbers that were left out count as a noted failure here, although
    // the loop never received them.
    const QString endMessage = SmsSendEndMessage(outcome.failureNoted || !heldLeftOut_.isEmpty(),
                                                 outcome.Stopped(StopRequested), othersUnsent);
    if (!endMessage.isEmpty()) {
        UpdateSelectedCount(-999);
        InformNumbers(endMessage, numbers);
        UpdateContentInfo();
        // A reopened pending SMS keeps what is left; saving closes the window.
        if (DraftId != -1)
            BitBtn2Click();
        return;
    }
    // Reached only without a log error and with an empty end message.
    RichEdit1->clear();
    SetStatus(0, SmsMessage::Sent);
    Inform(SmsMessage::Sent);
    UpdateContentInfo();
    if (CloseWhenSent || DraftId != -1) {
        FormClose();
        accept();
    }
}

// Saves the message as a pending SMS. Recipients without text or text without recipients are
// enough; only when both are missing is there nothing to save. ShowSendResult also calls this for
// a reopened pending SMS that was not sent completely.
void TSMSSendForm::BitBtn2Click()
{
    const bool emptyContent = RichEdit1->toPlainText().isEmpty();
    if (CountRecipients() == 0 && emptyContent) {
        Inform(SmsMessage::NothingToSave);
        return;
    }
    const bool wasOpen = common_.SmsAwait.IsOpen();
    SmsDraft draft{RichEdit1->toPlainText(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked(),
                   CheckBox5->isChecked(), ComboBox1->currentText(), PushMode(), Edit2->text()};
    // A failed save keeps the window open with everything in it.
    if (!DatabaseStep(SmsMessage::SaveFailed, [&] {
            SmsDraftStore::Save(common_, common_.CurrentUserId, ADOQuery1.ListId(), DraftId, draft, TypedLines());
        }))
        return;
    // The save already stands at this point, so a failed reload is told but the window still
    // closes.
    if (wasOpen)
        DatabaseStep(SmsMessage::QueryFailed, [this] { common_.ReopenDataSet(common_.SmsAwait); });
    // Saved: nothing is lost by closing.
    CloseWindow();
}
