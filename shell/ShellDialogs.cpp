/*
 * Maps each ShellDialog to the function that shows it; Show calls the entry, or returns false when
 * there is none.
 */
#include "shell/ShellDialogs.h"

#include <QHash>

namespace ShellDialogs {

namespace {
// A local static is made at the first call, so Register works even during static initialisation.
QHash<ShellDialog, std::function<void(QWidget *)>> &Registrations()
{
    static QHash<ShellDialog, std::function<void(QWidget *)>> registrations;
    return registrations;
}
} // namespace

void Register(ShellDialog dialog, std::function<void(QWidget *owner)> show)
{
    // A second registration of the same dialog replaces the first.
    Registrations().insert(dialog, std::move(show));
}

bool IsRegistered(ShellDialog dialog)
{
    return Registrations().contains(dialog);
}

bool Show(ShellDialog dialog, QWidget *owner)
{
    const auto found = Registrations().constFind(dialog);
    if (found == Registrations().constEnd())
        return false;
    (*found)(owner);
    return true;
}

void Clear()
{
    Registrations().clear();
}

} // namespace ShellDialogs
