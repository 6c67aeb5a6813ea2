/*
 * Keeps one table of window factories for the whole program, in which openers are stored, found
 * and run by name.
 */
#include "core/WindowOpeners.h"

namespace WindowOpeners {

WindowFactories &Factories()
{
    static WindowFactories factories;
    return factories;
}

QString NotInstalledText()
{
    return QStringLiteral("该功能尚未安装");
}

void Register(const QString &name, NamedOpener opener)
{
    Factories().Named.insert(name, std::move(opener));
}

void Unregister(const QString &name)
{
    Factories().Named.remove(name);
}

bool IsRegistered(const QString &name)
{
    const auto found = Factories().Named.constFind(name);
    // An empty function stored under a name counts as unregistered; calling it in Open would throw
    // std::bad_function_call.
    return found != Factories().Named.constEnd() && *found;
}

bool Open(QWidget *parent, const QString &name, const QVariantMap &arguments)
{
    if (!IsRegistered(name))
        return false;
    return Factories().Named.value(name)(parent, arguments);
}

} // namespace WindowOpeners
