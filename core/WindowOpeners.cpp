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

} // namespace WindowOpeners
