#pragma once
// Undoes the administration dialogs' registration between tests.

#include "core/WindowOpeners.h"

inline void ForgetAdminWindows()
{
    namespace Names = WindowOpeners::Names;
    for (const QString &name : {Names::UserManager, Names::BulletinSettings, Names::PasswordChange})
        WindowOpeners::Unregister(name);
}
