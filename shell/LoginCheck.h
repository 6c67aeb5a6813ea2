#pragma once
// The login's own work, before the data module exists: the five keys of server.dat, the check
// of a user against userInfo on a connection of its own, the database list and the connection
// test. The password's digest is compared letter for letter with the stored one.

#include "core/Connection.h"
#include "core/ConnectionSettings.h"

#include <QString>
#include <QStringList>

struct LoginValues
{
    ConnectionSettings connection;
    QString lastUser;

    // server.dat sections DataServer and Login, with the defaults of a first start.
    static LoginValues Read(const QString &serverDatPath);
    void Write(const QString &serverDatPath) const;
};

enum class LoginOutcome { Accepted, EmptyUser, NoServer, ConnectionFailed, UnknownUser, WrongPassword };

// The one user of a new embedded database.
inline const QString NewDatabaseUser = QStringLiteral("admin");

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::Accepted;
    // The user id that passed the check: as typed, or the administrator of a database that this
    // login created.
    QString userId;
    // The database layer's reason of a failed connection.
    QString reason;

    // The message the dialog shows; empty for Accepted.
    QString Message() const;
};

// Connects with the settings and compares the user's stored digest with Md5Hex(password). When
// the connection creates a new embedded database and askPassword gives its administrator's
// password, that password logs the administrator in: typing it twice was the check.
LoginResult CheckLogin(const ConnectionSettings &settings, const QString &userId, const QString &password,
                       const DatabaseConnection::AskPassword &askPassword);

// The databases the settings' server offers: the embedded database files of the data folder
// for an embedded host, else the SQL Server databases with dbid > 4. Empty list and the reason
// on failure.
QStringList DatabaseNames(const ConnectionSettings &settings, QString *error);

// The settings name an embedded database file that the first login will create.
bool IsNewEmbeddedDatabase(const ConnectionSettings &settings);

// Opens the database the settings name and runs the user query once. An embedded file that
// does not exist yet fails here: the test creates nothing.
bool TestConnection(const ConnectionSettings &settings, QString *error);

// "连接失败\r\n 原因：" + reason
QString ConnectFailureText(const QString &reason);
