#pragma once
// The users of userInfo as the administrator keeps them: read, add with the personal address
// book, update and delete with everything the user owns. Every write is the administrator's
// alone, checked here and not only by the menus. No widgets.

#include "shell/UserRecord.h"

#include <QList>
#include <QString>

class TCommon;

bool IsAdministratorLoggedIn(const TCommon &common);
// Throws SqlError (UserMessage::AdministratorOnly) unless the administrator is logged in.
void RequireAdministrator(const TCommon &common);

// A telephone line offered to a user.
struct LineEntry
{
    int id = 0;
    QString cardId;
    int lineNo = 0;
    QString phoneNumbers;
};

class UserStore
{
public:
    explicit UserStore(TCommon &common);

    // Every statement throws SqlError; the writes also when the logged-in user is not the
    // administrator (UserMessage::AdministratorOnly).
    QList<UserRecord> Users();
    // The stored row; an empty userId when there is none.
    UserRecord Load(const QString &userId);
    // True when a user of that id exists, compared as the database compares ids.
    bool IdTaken(const QString &userId);
    QList<LineEntry> Lines();

    // Inserts the user and his group "个人地址簿" under the root group, both or neither.
    void Add(const UserRecord &user);
    // Writes name, password digest, rights, visibility lists and line; never the id.
    void Update(const UserRecord &user);
    // Deletes the user with his records of every table he owns, all or nothing. The
    // administrator cannot be deleted.
    void Remove(const QString &userId);

    // The tables whose rows of the user go with him, in the order they are deleted.
    static const QStringList &OwnedTables();

private:
    TCommon &common_;
};
