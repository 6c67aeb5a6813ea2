#pragma once
// The administration windows: the user list, the password change, the bulletin editor and the
// contact change log, registered with the main window's dialogs and feature windows.

void RegisterAdminWindows();
