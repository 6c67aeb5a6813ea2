/*
 * Decides whether a login is accepted and keeps the login values in server.dat, without showing a
 * window itself. CheckLogin tests in a fixed order, empty user, unset host, connection, user row,
 * password digest, and the first failure sets the outcome, which LoginResult::Message turns into
 * text. CheckLogin, the server branch of DatabaseNames and TestConnection open connections of
 * their own that end with the call; of these only CheckLogin passes on the callback that asks for
 * a new database's password.
 */
#include "shell/LoginCheck.h"

#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/Md5.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString DataServerSection = QStringLiteral("DataServer");
const QString LoginSection = QStringLiteral("Login");
const QString UserQuery = QStringLiteral("select * from userInfo where UserId=?");

// Runs the user query on the connection; false and the reason when it fails.
bool QueryUser(const DatabaseConnection &connection, const QString &userId, QSqlQuery *result, QString *error)
{
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(UserQuery)) {
        *error = query.lastError().text();
        return false;
    }
    // Cut to the 20 characters the login box accepts. The value is bound, not pasted into the SQL,
    // so a quote in a name is plain data.
    query.addBindValue(userId.left(20));
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    *result = std::move(query);
    return true;
}

} // namespace

LoginValues LoginValues::Read(const QString &serverDatPath)
{
    LoginValues values;
    values.connection = ConnectionSettings::Read(serverDatPath);
    values.lastUser = TIniFileRM(serverDatPath).ReadString(LoginSection, QStringLiteral("LastUser"), QString());
    return values;
}

// A TIniWriteError is not caught here; the login dialog reports it and goes on.
void LoginValues::Write(const QString &serverDatPath) const
{
    TIniFileRM ini(serverDatPath);
    ini.WriteString(DataServerSection, QStringLiteral("Host"), connection.host);
    ini.WriteString(DataServerSection, QStringLiteral("User"), connection.user);
    ini.WriteString(DataServerSection, QStringLiteral("Password"), connection.password);
    ini.WriteString(DataServerSection, QStringLiteral("DBName"), connection.databaseName);
    ini.WriteString(LoginSection, QStringLiteral("LastUser"), lastUser);
}

// The dialog shows this text for each outcome but Accepted, so a new outcome without a case here
// would show an empty message.
QString LoginResult::Message() const
{
    switch (outcome) {
    case LoginOutcome::Accepted:
        return QString();
    case LoginOutcome::EmptyUser:
        return QStringLiteral("请输入用户名");
    case LoginOutcome::NoServer:
        return QStringLiteral("数据库系统器还未设置");
    case LoginOutcome::ConnectionFailed:
        return ConnectionFailureText(reason);
    case LoginOutcome::UnknownUser:
        return QStringLiteral("用户名无效，请重新输入");
    case LoginOutcome::WrongPassword:
        return QStringLiteral("密码错误，请重新输入");
    }
    return QString();
}

LoginResult CheckLogin(const ConnectionSettings &settings, const QString &userId, const QString &password,
                       const DatabaseConnection::AskPassword &askPassword)
{
    LoginResult result;
    if (userId.isEmpty()) {
        result.outcome = LoginOutcome::EmptyUser;
        return result;
    }
    if (!settings.IsHostSet()) {
        result.outcome = LoginOutcome::NoServer;
        return result;
    }
    // Filled by the wrapper below when Open asks for a password. A password in it together with an
    // open connection is the sign that the database was just created. The wrapper refers to this
    // local, so it must not be called after CheckLogin returns.
    QString newPassword;
    DatabaseConnection::AskPassword askNewPassword;
    if (askPassword) {
        askNewPassword = [&askPassword, &newPassword] {
            newPassword = askPassword();
            return newPassword;
        };
    }
    std::unique_ptr<DatabaseConnection> connection =
        DatabaseConnection::Open(settings, askNewPassword, &result.reason);
    // The new database has its administrator only.
    const bool created = connection && !newPassword.isEmpty();
    // On a database just created a typed "bob" becomes "admin"; a typed "Admin" differs in letter
    // case alone and is queried as typed.
    result.userId = created && userId.compare(NewDatabaseUser, Qt::CaseInsensitive) != 0 ? NewDatabaseUser : userId;
    // Declared after the connection so that it is destroyed first; a query must not outlive its
    // connection.
    QSqlQuery query;
    if (!connection || !QueryUser(*connection, result.userId, &query, &result.reason)) {
        result.outcome = LoginOutcome::ConnectionFailed;
        return result;
    }
    if (!query.next()) {
        result.outcome = LoginOutcome::UnknownUser;
        return result;
    }
    // Letter for letter: a digest stored in upper case never matches.
    if (query.value(QStringLiteral("password")).toString() != Md5Hex(created ? newPassword : password))
        result.outcome = LoginOutcome::WrongPassword;
    else
        // The id as stored, whatever letter case was typed: it is written as the owner of rows.
        result.userId = query.value(QStringLiteral("UserId")).toString();
    return result;
}

QStringList DatabaseNames(const ConnectionSettings &settings, QString *error)
{
    QStringList names;
    if (settings.IsEmbedded()) {
        // Embedded files are listed without a connection. The error stays untouched, and a folder
        // without a match gives an empty list.
        const QDir folder(DataFolder::Path());
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
            names << file.fileName();
        return names;
    }
    // A copy aimed at master, where sysdatabases lives, so the database typed by the user need not
    // exist. The query skips ids 1 to 4, SQL Server's system databases.
    ConnectionSettings master = settings;
    master.databaseName = QStringLiteral("master");
    std::unique_ptr<DatabaseConnection> connection = DatabaseConnection::Open(master, {}, error);
    if (!connection)
        return names;
    QSqlQuery query(connection->Database());
    if (!query.exec(QStringLiteral("select name from sysdatabases where dbid>4 order by dbid"))) {
        *error = query.lastError().text();
        return names;
    }
    while (query.next())
        names << query.value(0).toString();
    return names;
}

bool IsNewEmbeddedDatabase(const ConnectionSettings &settings)
{
    if (!settings.IsHostSet() || !settings.IsEmbedded())
        return false;
    // SQLite takes a file of zero bytes for an empty database, so such a file counts as new like a
    // missing one.
    const QFileInfo file(settings.EmbeddedFile());
    return !file.exists() || file.size() == 0;
}

bool TestConnection(const ConnectionSettings &settings, QString *error)
{
    if (!settings.IsHostSet()) {
        *error = QStringLiteral("数据库服务器未设置");
        return false;
    }
    if (IsNewEmbeddedDatabase(settings)) {
        *error = QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(settings.EmbeddedFile())
                 + QStringLiteral("（首次登录时自动创建）");
        return false;
    }
    std::unique_ptr<DatabaseConnection> connection = DatabaseConnection::Open(settings, {}, error);
    QSqlQuery query;
    // The rows are not read: an empty user id is enough, since the query itself fails when
    // userInfo is missing.
    return connection && QueryUser(*connection, QString(), &query, error);
}

QString ConnectFailureText(const QString &reason)
{
    // Used for the database list and the connection test; a failed login takes its text from
    // ConnectionFailureText.
    return QStringLiteral("连接失败\r\n 原因：") + reason;
}
