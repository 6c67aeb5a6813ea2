#pragma once
// The program's one database connection: the embedded SQLite file (created with the whole
// schema when missing) or a SQL Server through ODBC. Owns the Qt connection and the dialect of
// its backend; a failed open leaves nothing behind.

#include "core/ConnectionSettings.h"
#include "core/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class DatabaseConnection
{
public:
    // Asked once when a new embedded database needs the administrator's password and the
    // environment has none; the empty text cancels.
    using AskPassword = std::function<QString()>;

    // Environment setting that gives the administrator's password of a new embedded database.
    static const char *const AdminPasswordVariable;

    // Opens the database the settings name; nullptr and the database layer's reason on failure.
    static std::unique_ptr<DatabaseConnection> Open(const ConnectionSettings &settings, const AskPassword &askPassword,
                                                    QString *error);

    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    QSqlDatabase Database() const;
    const SqlDialect &Dialect() const { return *dialect_; }

private:
    explicit DatabaseConnection(const QString &name);

    static std::unique_ptr<DatabaseConnection> OpenEmbedded(const ConnectionSettings &settings,
                                                            const AskPassword &askPassword, QString *error);
    static std::unique_ptr<DatabaseConnection> OpenServer(const ConnectionSettings &settings, QString *error);

    QString name_;
    std::unique_ptr<SqlDialect> dialect_;
};

// The message shown when the database cannot be reached.
QString ConnectionFailureText(const QString &reason);
