#pragma once
// The contact editor's database: users bob (who sees amy's orders and memos) and amy; logged
// in as admin.

#include "ContactTestDatabase.h"

class LinkManTestDatabase : public ContactTestDatabase
{
public:
    LinkManTestDatabase() : ContactTestDatabase(true)
    {
        Run("insert into userInfo (UserId, UserName, OrdersUserId, RemindUserId) values ('bob', '鲍勃', 'amy', 'amy')");
        Run("insert into userInfo (UserId, UserName) values ('amy', '艾米')");
        LogIn(QStringLiteral("admin"));
    }
};
