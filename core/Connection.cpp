/*
 * Opens the embedded SQLite file or a SQL Server, brings its schema up to date and holds the Qt
 * connection until the object is destroyed. Both ways build the object first, register a Qt
 * connection under its name and set ready only when the last step succeeded. On failure the object
 * is dropped, its destructor removes the Qt connection, and the reason goes to the caller. The
 * dialect is given to SqlLiteral only after a successful open and withdrawn on destruction.
 */
#include "core/Connection.h"

#include "core/Md5.h"
#include "core/SqlDialectFunctions.h"
#include "core/SqlLiteral.h"
#include "db/Schema.h"
#include "db/SchemaUpgrade.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

const char *const DatabaseConnection::AdminPasswordVariable = "PELMARK_ADMIN_PASSWORD";

namespace {

// Qt finds connections by name, and adding one under a name in use replaces the earlier one. The
// counter keeps them apart: pelmark-0, then pelmark-1.
QString NewConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pelmark-%1").arg(counter.fetchAndAddRelaxed(1));
}

void SetError(QString *error, const QString &text)
{
    // Callers may pass no place for the text, so this is the one spot that has to test for null.
    if (error)
        *error = text;
}

// Removes a database file that was created in this open and could not be finished.
void RemoveEmbeddedFiles(const QString &file)
{
    // A database in memory has no files to remove.
    if (file == QLatin1String(":memory:"))
        return;
    // The empty suffix stands for the database file itself; the other two are the side files
    // SQLite keeps next to it in WAL mode.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

bool RunPragmas(const QSqlDatabase &database, const SqlDialect &dialect, QString *error)
{
    QSqlQuery query(database);
    // The page cache (64 MiB at most, filled as pages are read) keeps the index a list counts
    // over between reads: a million contacts' count then reads no file pages again. Commits sync
    // only where a transaction asks for it (a send run's write-ahead).
    for (const QString &pragma : {QStringLiteral("pragma journal_mode=WAL"), dialect.SyncedCommits(false),
                                  QStringLiteral("pragma cache_size=-65536")}) {
        if (!query.exec(pragma)) {
            SetError(error, query.lastError().text());
            return false;
        }
    }
    return true;
}

// The environment goes before the question, so an unattended start needs no dialog. With neither a
// value nor a callback the result is empty, which the caller treats as a cancel.
QString AdminPassword(const DatabaseConnection::AskPassword &askPassword)
{
    const QString fromEnvironment = qEnvironmentVariable(DatabaseConnection::AdminPasswordVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return askPassword ? askPassword() : QString();
}

// A database of an earlier build gains what this build's SQL expects before anything runs on it.
bool UpgradeSchema(QSqlDatabase &database, Schema::Backend backend, QString *error)
{
    QString reason;
    if (Schema::Upgrade(database, backend, &reason))
        return true;
    SetError(error, QStringLiteral("数据库结构升级失败：") + reason);
    return false;
}

} // namespace

DatabaseConnection::DatabaseConnection(const QString &name) : name_(name) {}

DatabaseConnection::~DatabaseConnection()
{
    // SqlLiteral was given a bare pointer, so it must let go before dialect_ is destroyed with
    // this object.
    SqlLiteral::ForgetDialect(dialect_.get());
    {
        // The inner block ends this handle before removeDatabase: Qt warns that a connection is
        // still in use while a copy of it exists. The false keeps the look-up from opening the
        // connection again.
        QSqlDatabase database = QSqlDatabase::database(name_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase DatabaseConnection::Database() const
{
    return QSqlDatabase::database(name_, false);
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::Open(const ConnectionSettings &settings,
                                                             const AskPassword &askPassword, QString *error)
{
    if (!settings.IsHostSet()) {
        SetError(error, QStringLiteral("数据库服务器未设置"));
        return nullptr;
    }
    std::unique_ptr<DatabaseConnection> connection =
        settings.IsEmbedded() ? OpenEmbedded(settings, askPassword, error) : OpenServer(settings, error);
    // Literals pasted into statements are written as this backend reads them whole.
    if (connection)
        SqlLiteral::UseDialect(connection->dialect_.get());
    return connection;
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::OpenEmbedded(const ConnectionSettings &settings,
                                                                     const AskPassword &askPassword, QString *error)
{
    const QString file = settings.EmbeddedFile();
    // An existing file of 0 bytes counts as new, because it holds no schema that could be
    // upgraded. A database in memory is new at each open.
    const bool isNew = file == QLatin1String(":memory:") || !QFileInfo(file).exists() || QFileInfo(file).size() == 0;
    QString adminPassword;
    if (isNew) {
        // Asked before anything is created, so a cancel leaves no empty database behind.
        adminPassword = AdminPassword(askPassword);
        if (adminPassword.isEmpty()) {
            SetError(error, QStringLiteral("新建数据库需要管理员密码，未设置管理员密码"));
            return nullptr;
        }
    }

    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<DatabaseConnection> connection(new DatabaseConnection(NewConnectionName()));
    connection->dialect_ = SqlDialect::ForDriver(QStringLiteral("QSQLITE"));
    QString reason;
    bool ready = false;
    {
        // This handle, too, must be gone before connection.reset() below runs the destructor that
        // removes the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection->name_);
        database.setDatabaseName(file);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyWaitMilliseconds));
        if (!database.open())
            reason = database.lastError().text();
        else if (RunPragmas(database, *connection->dialect_, &reason) && SqlServerFunctions::RegisterOnSqlite(database, &reason))
            ready = isNew ? Schema::CreateEmbedded(database, Md5Hex(adminPassword), &reason)
                          : UpgradeSchema(database, Schema::Backend::Sqlite, &reason);
    }
    if (!ready) {
        // The connection is closed before its files are deleted, since Windows does not delete a
        // file that is open. Files are removed only when the database was new, so a failed upgrade
        // keeps the user's data.
        connection.reset();
        if (isNew)
            RemoveEmbeddedFiles(file);
        SetError(error, reason);
        return nullptr;
    }
    // A new file is readable and writable by its owner alone; an existing one keeps the
    // permissions it has.
    if (isNew && file != QLatin1String(":memory:"))
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return connection;
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::OpenServer(const ConnectionSettings &settings, QString *error)
{
    QString reason;
    // An invalid port is reported here, before a connection is registered.
    const std::optional<QString> connectionString = settings.OdbcConnectionString(&reason);
    if (!connectionString) {
        SetError(error, reason);
        return nullptr;
    }
    std::unique_ptr<DatabaseConnection> connection(new DatabaseConnection(NewConnectionName()));
    connection->dialect_ = SqlDialect::ForDriver(QStringLiteral("QODBC"));
    bool ready = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection->name_);
        // User and password travel braced inside the string; the driver's own user fields would
        // be appended unbraced.
        database.setDatabaseName(*connectionString);
        // The limit is in seconds, so a server that does not answer holds up the login for about
        // 15 seconds.
        database.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15"));
        ready = database.open();
        // The driver's text is read while the handle still exists; the block's end gives it up.
        if (!ready)
            reason = database.lastError().text();
        else
            ready = UpgradeSchema(database, Schema::Backend::SqlServer, &reason);
    }
    if (!ready) {
        connection.reset();
        SetError(error, reason);
        return nullptr;
    }
    return connection;
}

QString ConnectionFailureText(const QString &reason)
{
    return QStringLiteral("数据库连接失败\r\n 原因：") + reason + QStringLiteral("\r\n\r\n请正确设置服务器连接参数");
}
