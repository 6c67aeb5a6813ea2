/*
 * Connects the voice dialogs to the hooks through which the rest of the program opens them.
 * RegisterVoiceWindows fills the factories and the resend composer with lambdas that build their
 * dialog at the time of the call, so Common and the main window are looked up then. A resend
 * passes through PrepareVoiceResend, which fills the form before it is shown modally.
 */
#include "media-messages/VoiceWindows.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/MainWindowRef.h"
#include "core/SendRecovery.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/RecordForm.h"
#include "media-messages/VoiceSendLogForm.h"
#include "media-messages/WaveBoxForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

// gateway_ is declared before form_ and so is constructed first and destroyed last; keep that
// order, as the form's constructor receives it.
VoiceComposerWindow::VoiceComposerWindow(QWidget *owner) : form_(owner, *Common, gateway_) {}

bool VoiceComposerWindow::ShowModal()
{
    return form_.exec() == QDialog::Accepted;
}

void PrepareVoiceResend(TVoiceSendForm &form, const VoiceResendSetup &setup)
{
    if (!setup.numbers.isEmpty())
        form.AddNumbersToQueue(setup.numbers, false, true);
    form.Edit1->setText(setup.title);
    form.RichEdit1->setPlainText(setup.text);
    if (!setup.voiceFile.isEmpty())
        form.LoadVoice(setup.voiceFile);
    form.PendingId = setup.pendingId;
    // The new total goes in as the selected count, so 3 queued recipients give 3 selected; this
    // has to follow the adding of the numbers.
    form.UpdateSelectedCount(form.UpdateTotalCount());
}

void RegisterVoiceWindows()
{
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Voice));
    WindowOpeners::Factories().VoiceSend = [] { return std::make_unique<VoiceComposerWindow>(MainWindowRef::Get()); };
    VoiceResendComposer() = [](QWidget *owner, const VoiceResendSetup &setup) {
        VoiceComposerWindow window(owner);
        PrepareVoiceResend(window.Form(), setup);
        return window.ShowModal();
    };
    // Only pick mode sets PickedFile, so in manage mode (mode 0) the result is empty even after
    // OK.
    WindowOpeners::Factories().PickVoice = [](int mode) {
        // An open modal dialog is preferred as owner, so that the new dialog stacks above it.
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindowRef::Get();
        TWaveBoxForm form(owner, *Common, DataFolder::FilePath(QStringLiteral("WavPackage.db")), Common->TempFolder);
        form.PickMode = mode != 0;
        return form.exec() == QDialog::Accepted ? form.PickedFile : QString();
    };
    WindowOpeners::Factories().PlayVoiceFile = [](const QString &path, const QString &title) {
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindowRef::Get();
        TRecordForm form(owner, QDir(Common->TempFolder).filePath(QStringLiteral("tmp000.wav")));
        form.SetPlayer(path, title);
        form.exec();
    };
}
