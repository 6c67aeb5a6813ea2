#pragma once
// The online update: the updater Brindlecup beside the program gets the product word, the
// installed version, the update address and, with the proxy on, the proxy's host, port and
// user as arguments. The proxy password goes to its standard input, never onto its command
// line, where every user of the machine could read it.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TIniFile;

struct UpdateRequest
{
    QString version;
    QString updateUrl;
    bool useProxy = false;
    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QString proxyPassword;

    // Server/OnlineUpURL and the HTTP section of save.dat, each as stored.
    static UpdateRequest Read(const TIniFile &saveDat, const QString &version);
};

namespace OnlineUpdate {

// [version] ver of updateversion.ini shipped with the program; the default when the file or
// the key is missing. blankMeansDefault: a value of blanks only also gives the default.
QString InstalledVersion(const QString &defaultVersion, bool blankMeansDefault);
// "Pelmark", "KWELP", version, address, then with the proxy its host, port and user.
QStringList Arguments(const UpdateRequest &request);
// The proxy password and a line end with the proxy on; else nothing.
QByteArray StandardInput(const UpdateRequest &request);
// Brindlecup beside the program.
QString UpdaterPath();
// Starts the program without waiting for it, the input on its standard input. The system's
// reason when it cannot be started; empty when it runs.
QString StartDetached(const QString &program, const QStringList &arguments, const QByteArray &input);

} // namespace OnlineUpdate
