#pragma once
// The messaging service's server and HTTP proxy as the settings dialog keeps them in save.dat:
// section Server holds numbered addresses (ServerIp0, ServerPort0 ...) and the number of the
// default one; section HTTP the proxy.

#include <QString>

class TIniFile;

struct ServiceServer
{
    QString host;
    int port = 80;

    // ServerIp<n> and ServerPort<n> with n = ServerDefault (-1 when none is marked, which
    // names keys that are never written: an empty host and port 80).
    static ServiceServer Read(const TIniFile &saveDat);
};

struct ProxySettings
{
    bool used = false;
    QString host;
    int port = 0;
    QString user;
    QString password;

    // A port text that is not a decimal number gives 0; a fraction is dropped.
    static ProxySettings Read(const TIniFile &saveDat);
};
