/*
 * Registers openers for three modal dialogs and a factory for the change log window. Nothing is
 * built here: *Common is dereferenced when an opener or the factory runs, not at registration.
 */
#include "shell/AdminWindows.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "shell/BoradCastSetFrm.h"
#include "core/FeatureWindows.h"
#include "shell/PasswordChangeForm.h"
#include "shell/UserMgrFrm.h"
#include "shell/UserOpLogFrm.h"
#include "shell/UserRecord.h"
#include "shell/UserStore.h"


namespace {

// The administrator's dialogs refuse anyone else, whichever way they were reached.
template <class Dialog>
bool ShowAdministratorDialog(QWidget *owner, const QVariantMap &)
{
    // The check is made at each opening, before the dialog is constructed, so its constructor
    // doesn't run for other users. Refusal also returns true.
    if (!IsAdministratorLoggedIn(*Common)) {
        ShowMessage(owner, UserMessage::AdministratorOnly);
        return true;
    }
    Dialog dialog(*Common, owner);
    dialog.exec();
    return true;
}

} // namespace

void RegisterAdminWindows()
{
    namespace Names = WindowOpeners::Names;
    WindowOpeners::Register(Names::UserManager, ShowAdministratorDialog<TUserMgrFrm>);
    WindowOpeners::Register(Names::BulletinSettings, ShowAdministratorDialog<TBoradCastSetFrm>);
    // This opener bypasses ShowAdministratorDialog, so users other than the administrator can
    // change a password here.
    WindowOpeners::Register(Names::PasswordChange, [](QWidget *owner, const QVariantMap &) {
        TPasswordChangeForm dialog(*Common, owner);
        dialog.exec();
        return true;
    });
    FeatureWindows::Register<TUserOpLogFrm>(FeatureWindow::ContactChangeLog, UserOpLogFrm, [] {
        return new TUserOpLogFrm(Common->ListSessionFor(), *Common);
    });
}
