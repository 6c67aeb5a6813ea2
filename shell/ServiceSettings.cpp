/*
 * Reads the service address and the proxy from the settings file into plain structs, with defaults
 * for missing keys.
 */
#include "shell/ServiceSettings.h"

#include "core/IniFile.h"

#include <cmath>

namespace {
const QString ServerSection = QStringLiteral("Server");
const QString HttpSection = QStringLiteral("HTTP");
} // namespace

ServiceServer ServiceServer::Read(const TIniFile &saveDat)
{
    ServiceServer server;
    // The number becomes a key suffix: 2 reads ServerIp2 and ServerPort2.
    const QString number = QString::number(saveDat.ReadInteger(ServerSection, QStringLiteral("ServerDefault"), -1));
    server.host = saveDat.ReadString(ServerSection, QStringLiteral("ServerIp") + number, QString());
    server.port = saveDat.ReadInteger(ServerSection, QStringLiteral("ServerPort") + number, 80);
    return server;
}

ProxySettings ProxySettings::Read(const TIniFile &saveDat)
{
    ProxySettings proxy;
    proxy.used = saveDat.ReadBool(HttpSection, QStringLiteral("UseProxy"), false);
    // With the proxy off the other keys are not read, and the fields keep their defaults.
    if (!proxy.used)
        return proxy;
    proxy.user = saveDat.ReadString(HttpSection, QStringLiteral("ProxyUser"), QString());
    proxy.password = saveDat.ReadString(HttpSection, QStringLiteral("ProxyPassWord"), QString());
    bool isNumber = false;
    const double port = saveDat.ReadString(HttpSection, QStringLiteral("ProxyPort"), QString()).trimmed().toDouble(&isNumber);
    // The range is checked before the cast, which is undefined for a double that int cannot hold.
    // "8080.9" gives 8080; "70000", "65535.5" and an empty text give 0.
    proxy.port = isNumber && port >= 0 && port <= 65535 ? static_cast<int>(std::trunc(port)) : 0;
    proxy.host = saveDat.ReadString(HttpSection, QStringLiteral("ProxyHost"), QString());
    return proxy;
}
