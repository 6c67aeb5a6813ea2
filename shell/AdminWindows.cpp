#include "shell/AdminWindows.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "shell/BoradCastSetFrm.h"
#include "shell/FeatureWindows.h"
#include "shell/PasswordChangeForm.h"
#include "shell/ShellDialogs.h"
#include "shell/UserMgrFrm.h"
#include "shell/UserOpLogFrm.h"
#include "shell/UserRecord.h"
#include "shell/UserStore.h"

#include <QMdiSubWindow>

namespace {

// The administrator's dialogs refuse anyone else, whichever way they were reached.
template <class Dialog>
void ShowAdministratorDialog(QWidget *owner)
{
    if (!IsAdministratorLoggedIn(*Common)) {
        ShowMessage(owner, UserMessage::AdministratorOnly);
        return;
    }
    Dialog dialog(*Common, owner);
    dialog.exec();
}

} // namespace

void RegisterAdminWindows()
{
    ShellDialogs::Register(ShellDialog::UserManager, ShowAdministratorDialog<TUserMgrFrm>);
    ShellDialogs::Register(ShellDialog::Bulletin, ShowAdministratorDialog<TBoradCastSetFrm>);
    ShellDialogs::Register(ShellDialog::PasswordChange, [](QWidget *owner) {
        TPasswordChangeForm dialog(*Common, owner);
        dialog.exec();
    });
    FeatureWindows::Register<TUserOpLogFrm>(
        FeatureWindow::ContactChangeLog, UserOpLogFrm,
        [] { return new TUserOpLogFrm(Common->ListSessionFor(), *Common); },
        [](QWidget &window, bool created) {
            // A new log window fills the frame.
            if (auto *frame = qobject_cast<QMdiSubWindow *>(window.parentWidget()); frame && created)
                frame->setWindowState(Qt::WindowMaximized);
        });
}
