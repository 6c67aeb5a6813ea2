#pragma once
// An embedded database in a data folder of the test's own, opened through TCommon, with users,
// a group tree and contacts of several owners:
//   1 全部联系人 ('')
//   ├ 2 公共地址簿 ('')          contacts: 公共甲, 公共乙
//   ├ 3 个人地址簿 (admin)       contacts: 管理员客户
//   ├ 10 bob组 (bob)             contacts: 张三 (bob)
//   │  └ 11 bob子组 (bob)        contacts: 李四 (bob), O'Neil (bob)
//   │     └ 12 bob孙组 (bob)     contacts: 王五 (bob)
//   ├ 13 amy组 (amy)             contacts: 赵六 (amy)
//   └ 14 carl组 (carl)           contacts: 钱七 (carl), 无主 (owner null)
// bob may see amy's contacts (AddrBookUserId 'amy').

#include "ContactTestDatabase.h"

class ContactListFixture : public ContactTestDatabase
{
public:
    ContactListFixture() : ContactTestDatabase(false)
    {
        Run("insert into userInfo (UserId, UserName, AddrBookUserId) values ('bob', '鲍勃', 'amy')");
        Run("insert into userInfo (UserId, UserName) values ('amy', '艾米')");
        Run("insert into userInfo (UserId, UserName) values ('carl', '卡尔')");
        Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (10, 'bob组', 1, 'bob', '')");
        Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (11, 'bob子组', 10, 'bob', '')");
        Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (12, 'bob孙组', 11, 'bob', '')");
        Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (13, 'amy组', 1, 'amy', '')");
        Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (14, 'carl组', 1, 'carl', '')");
        AddContact("公共甲", 2, "''");
        AddContact("公共乙", 2, "''");
        AddContact("管理员客户", 3, "'admin'");
        AddContact("张三", 10, "'bob'");
        AddContact("李四", 11, "'bob'");
        AddContact("O''Neil", 11, "'bob'");
        AddContact("王五", 12, "'bob'");
        AddContact("赵六", 13, "'amy'");
        AddContact("钱七", 14, "'carl'");
        AddContact("无主", 14, "null");
        LogIn(QStringLiteral("admin"));
    }

    void AddContact(const char *name, int group, const char *owner)
    {
        Run(QStringLiteral("insert into addrbook (姓名, 分组编号, UserId, 选择, 客户记录日期) values ('%1', %2, %3, 0, "
                           "'2026-01-02 10:00:00')")
                .arg(QString::fromUtf8(name))
                .arg(group)
                .arg(QString::fromUtf8(owner)));
    }

    int Count(const QString &condition)
    {
        const QVariant count = Scalar(QStringLiteral("select count(*) from addrbook where ") + condition);
        return count.isValid() ? count.toInt() : -1;
    }
};
