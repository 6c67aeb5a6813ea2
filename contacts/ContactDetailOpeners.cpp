/*
 * Keeps one process-wide table from window name to opener function; registering fills it, and
 * opening looks the name up, then runs the function or shows the not-available message.
 */
#include "contacts/ContactDetailOpeners.h"

#include "core/MessageBoxes.h"

#include <QHash>

namespace ContactWindows {

namespace {

QHash<QString, Opener> &Openers()
{
    static QHash<QString, Opener> openers;
    return openers;
}

} // namespace

void Register(const QString &name, Opener opener)
{
    Openers().insert(name, std::move(opener));
}

void Unregister(const QString &name)
{
    Openers().remove(name);
}

bool IsAvailable(const QString &name)
{
    return Openers().contains(name);
}

bool Open(QWidget *parent, const QString &name, const QVariantMap &arguments)
{
    const auto found = Openers().constFind(name);
    // Calling an empty std::function would throw, so it is treated like a missing name.
    if (found == Openers().constEnd() || !*found) {
        ShowMessage(parent, NotAvailableText());
        return false;
    }
    return (*found)(parent, arguments);
}

QString NotAvailableText()
{
    return QStringLiteral("该功能尚未安装，暂不可用");
}

} // namespace ContactWindows
