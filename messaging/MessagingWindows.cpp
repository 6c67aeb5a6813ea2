/*
 * Lets the rest of the program open the SMS composer and its pickers through shared openers.
 * RegisterMessagingWindows stores these in the window registry and in the hooks of the pending and
 * received SMS boxes. A composer opener builds its window on the stack, fills the form, then calls
 * ShowModal, which blocks until the user closes it, so the filling has to come first. The SmsSend
 * factory instead hands an unfilled window to its caller.
 */
#include "messaging/MessagingWindows.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/SendRecovery.h"
#include "core/Utils.h"
#include "messaging/SelectPhoneTypeForm.h"
#include "messaging/SendLogForm.h"
#include "messaging/SmsCommands.h"
#include "messaging/SmsLibForm.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsRunLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Pickers opened from a modal window belong to it, else to the main window.
QWidget *DialogOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return MainWindowRef::Get();
}

// click() runs the same handlers as the user's own click, and Qt ignores it while the button is
// disabled.
void PressPushButton(TSMSSendForm &form)
{
    form.dxBarButton2->click();
}

} // namespace

// gateway_ is declared before form_, so it is built first and destroyed last; the form is handed
// it here and must not outlive it. Common has to exist already, as it is dereferenced.
SmsComposerWindow::SmsComposerWindow(QWidget *owner) : form_(owner, *Common, gateway_) {}

bool SmsComposerWindow::ShowModal()
{
    return form_.exec() == QDialog::Accepted;
}

void SmsComposerWindow::Prepare(const SmsSendSetup &setup)
{
    const bool greeting = setup.mode == 1;
    if (setup.mode == 2)
        PressPushButton(form_);
    if (setup.mode == 2)
        form_.Edit2->setText(setup.wapUrl);
    form_.RichEdit1->setPlainText(setup.content);
    // Mode 2 overrides the caller's note: a setup with logNote "A" still gets WAPPUSH.
    form_.LogNote = setup.mode == 2 ? QStringLiteral("WAPPUSH") : setup.logNote;
    form_.CloseWhenSent = greeting;
    // Nothing here shows these buttons again, so a window prepared with mode 1 cannot be prepared
    // afresh for another mode.
    if (greeting) {
        form_.SpeedButton3->hide();
        form_.BitBtn2->hide();
    }
    form_.Button6->setEnabled(!greeting);
}

void SmsComposerWindow::PrepareDraft(const PendingSms::SavedSms &saved, const QStringList &numbers)
{
    if (!numbers.isEmpty())
        form_.AddNumbersToQueue(ToCommaText(numbers), false, true);
    form_.RichEdit1->setPlainText(saved.content);
    form_.CheckBox2->setChecked(saved.insertPageLabels);
    form_.CheckBox3->setChecked(saved.insertDate);
    form_.CheckBox4->setChecked(saved.insertTime);
    // An empty signature leaves both controls as the form set them up.
    if (!saved.signature.isEmpty()) {
        form_.CheckBox5->setChecked(true);
        form_.ComboBox1->setCurrentText(saved.signature);
    }
    if (saved.wapPush) {
        form_.Edit2->setText(saved.wapUrl);
        PressPushButton(form_);
    }
    form_.DraftId = saved.id;
    form_.UpdateSelectedCount(form_.CountRecipients());
}

void SmsComposerWindow::PrepareReply(const QStringList &numbers, const QString &logNote)
{
    const int added = numbers.isEmpty() ? 0 : form_.AddNumbersToQueue(ToCommaText(numbers), false, true);
    // The count shown becomes the number just added, so call this on a window whose list is still
    // empty.
    if (added > 0) {
        form_.CountRecipients();
        form_.UpdateSelectedCount(added);
    }
    form_.LogNote = logNote;
}

void RegisterMessagingWindows()
{
    SendRecovery::Register(SmsSendLogStore::RunKind());
    SendRecovery::Register(SpSms::RunLog::RunKind());
    WindowFactories &windows = WindowOpeners::Factories();
    windows.SmsSend = [] { return std::make_unique<SmsComposerWindow>(MainWindowRef::Get()); };
    // Common and the owner are looked up when an opener runs, not at registration, so a picker
    // finds the modal window that is open at that moment.
    windows.PickPhrase = [](bool pickerMode) { return PickPhrase(*Common, DialogOwner(), pickerMode); };
    windows.PickFromSendLog = [](int &kind) {
        return PickFromSendLog(Common->ListSessionFor(), *Common, DialogOwner(), kind);
    };
    windows.ChoosePhoneField = [] { return ChoosePhoneField(DialogOwner()); };
    // A contact's number into the new window's list.
    WindowOpeners::Register(WindowOpeners::Names::SendSms, [](QWidget *parent, const QVariantMap &arguments) {
        SmsComposerWindow window(parent);
        const QString numbers = arguments.value(QStringLiteral("Numbers")).toString();
        // Text made only of spaces counts as no numbers; the composer still opens.
        if (!numbers.trimmed().isEmpty())
            window.Form().AddNumbersToQueue(numbers, false, false);
        return window.ShowModal();
    });
    WindowOpeners::Register(WindowOpeners::Names::SendPersonalisedSms,
                            [](QWidget *parent, const QVariantMap &arguments) {
                                SmsCommands::SendPersonalisedSmsToContacts(
                                    parent, arguments.value(QStringLiteral("ContactWhere")).toString());
                                return true;
                            });
    PendingSms::ReopenInComposer() = [](const PendingSms::SavedSms &saved, const QStringList &numbers) {
        SmsComposerWindow window(MainWindowRef::Get());
        window.PrepareDraft(saved, numbers);
        return window.ShowModal();
    };
    SmsInbox::ReplyInComposer() = [](const QStringList &numbers, const QString &logNote) {
        SmsComposerWindow window(MainWindowRef::Get());
        window.PrepareReply(numbers, logNote);
        return window.ShowModal();
    };
}
