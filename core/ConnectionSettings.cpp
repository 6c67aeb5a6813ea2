/*
 * Reads the connection settings from an ini file and turns the host into either an SQLite file
 * path or an ODBC connection string. IsEmbedded tells which of the two applies and has to be asked
 * first, because EmbeddedFile cuts off the prefix's length without checking that the prefix is
 * there.
 */
#include "core/ConnectionSettings.h"

#include "core/DataFolder.h"
#include "core/IniFileRM.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

const QString ConnectionSettings::DefaultEmbeddedHost = QStringLiteral("sqlite:PELMARK.db");
const QString ConnectionSettings::OdbcDriverName = QStringLiteral("FreeTDS");

namespace {

const QString EmbeddedPrefix = QStringLiteral("sqlite:");
constexpr int DefaultSqlServerPort = 1433;

QString Braced(const QString &value)
{
    // Inside braces a semicolon or equals sign no longer ends the value, and a closing brace must
    // be doubled: a}b;c becomes {a}}b;c}.
    QString inner = value;
    inner.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

} // namespace

ConnectionSettings ConnectionSettings::Read(const QString &serverDatPath)
{
    ConnectionSettings settings;
    const bool exists = QFileInfo::exists(serverDatPath);
    const TIniFileRM ini(serverDatPath);
    const QString section = QStringLiteral("DataServer");
    // Only a missing file leads to the embedded default. A file without a Host entry gives an
    // empty host, so a faulty setup does not quietly open a local database.
    settings.host = ini.ReadString(section, QStringLiteral("Host"), exists ? QString() : DefaultEmbeddedHost);
    // The fallback is the member's own initial value, so a missing entry leaves it unchanged.
    settings.user = ini.ReadString(section, QStringLiteral("User"), settings.user);
    settings.password = ini.ReadString(section, QStringLiteral("Password"), QString());
    settings.databaseName = ini.ReadString(section, QStringLiteral("DBName"), settings.databaseName);
    return settings;
}

ConnectionSettings ConnectionSettings::ReadDefault()
{
    return Read(DataFolder::FilePath(QStringLiteral("server.dat")));
}

bool ConnectionSettings::IsEmbedded() const
{
    return host.trimmed().startsWith(EmbeddedPrefix, Qt::CaseInsensitive);
}

QString ConnectionSettings::EmbeddedFile() const
{
    // "sqlite:data.db" gives data.db inside the data folder, while an absolute path after the
    // prefix is used as it is.
    const QString file = host.trimmed().mid(EmbeddedPrefix.size());
    if (file == QLatin1String(":memory:") || QDir::isAbsolutePath(file))
        return file;
    return DataFolder::FilePath(file);
}

std::optional<QString> ConnectionSettings::OdbcConnectionString(QString *error) const
{
    // SQL Server's "host,port" form; FreeTDS wants the port apart.
    QString server = host.trimmed();
    int port = DefaultSqlServerPort;
    // "dbhost,1444" gives server dbhost and port 1444; without a comma the port stays 1433.
    const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        bool ok = false;
        port = server.mid(comma + 1).trimmed().toInt(&ok);
        // "dbhost," is refused as well, because its empty port is no number, and so are 0 and
        // 65536.
        if (!ok || port <= 0 || port > 65535) {
            if (error)
                *error = QStringLiteral("端口号无效：") + server.mid(comma + 1).trimmed();
            return std::nullopt;
        }
        server = server.left(comma).trimmed();
    }
    // The texts from the settings are braced; the port needs no braces, being a checked number by
    // now.
    const QStringList pairs = {
        QStringLiteral("DRIVER=") + Braced(OdbcDriverName),
        QStringLiteral("SERVER=") + Braced(server),
        QStringLiteral("PORT=") + QString::number(port),
        QStringLiteral("DATABASE=") + Braced(databaseName),
        QStringLiteral("UID=") + Braced(user),
        QStringLiteral("PWD=") + Braced(password),
        QStringLiteral("TDS_Version=7.4"),
        QStringLiteral("ClientCharset=UTF-8"),
    };
    return pairs.join(QLatin1Char(';'));
}
