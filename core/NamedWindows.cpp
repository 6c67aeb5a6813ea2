#include "core/NamedWindows.h"

#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"

bool OpenNamedWindow(QWidget *parent, const QString &name, const QVariantMap &arguments)
{
    if (!WindowOpeners::IsRegistered(name)) {
        ShowMessage(parent, WindowOpeners::NotInstalledText());
        return false;
    }
    return WindowOpeners::Open(parent, name, arguments);
}
