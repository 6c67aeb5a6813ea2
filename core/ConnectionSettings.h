#pragma once
// Where the database is: server.dat section DataServer. A Host of the form "sqlite:<file>"
// names the embedded database (a relative file lies in the data folder); any other Host is a
// SQL Server reached through ODBC with FreeTDS.

#include <QString>

#include <optional>

struct ConnectionSettings
{
    QString host;
    QString user = QStringLiteral("sa");
    QString password;
    QString databaseName = QStringLiteral("PELMARK");

    // Host when server.dat does not exist, so that a first start works with no server.
    static const QString DefaultEmbeddedHost;
    // ODBC driver name that scripts/setup-odbc.sh registers for FreeTDS.
    static const QString OdbcDriverName;

    // Reads section DataServer of the file (server.dat).
    static ConnectionSettings Read(const QString &serverDatPath);
    // The settings of server.dat in the data folder.
    static ConnectionSettings ReadDefault();

    bool IsHostSet() const { return !host.trimmed().isEmpty(); }
    bool IsEmbedded() const;
    // Absolute path of the embedded database file (":memory:" stays as it is).
    QString EmbeddedFile() const;
    // Keyword=value pairs for SQLDriverConnect, every value braced with "}" doubled; empty
    // optional (and the reason) when the host's port is not a number.
    std::optional<QString> OdbcConnectionString(QString *error = nullptr) const;
};
