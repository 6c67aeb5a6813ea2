/*
 * Hooks the mail windows into core's registries at start-up. The handlers run later, at each
 * opening, and only then look up Common and the window that is to own the dialog.
 */
#include "email/EmailWindows.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/WindowOpeners.h"
#include "email/EMailSetFrm.h"
#include "email/EmailSendForm.h"
#include "email/MailReceiveRun.h"

#include <QApplication>

namespace {

QWidget *MailDialogOwner()
{
    // An open modal dialog blocks the main window, so a window opened meanwhile takes that dialog
    // as its owner.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return MainWindowRef::Get();
}

} // namespace

void RegisterEmailWindows()
{
    WindowOpeners::Factories().ShowMailSettings = [] { ShowMailSettingsWindow(MailDialogOwner(), *Common); };
    RegisterEmailComposer();
    WindowOpeners::Register(WindowOpeners::Names::ReceiveMail,
                            [](QWidget *, const QVariantMap &) { return MailReceiveRun::ReceiveAllMail(*Common); });
}
