#pragma once
// The embedded database of the core tests (user bob logged in), with the contacts the memo
// tests need.

#include "../core/EmbeddedCommon.h"

// A contact of the user, with a birthday flagged for reminders when one is given; its 编号.
inline qint64 InsertContact(EmbeddedCommon &db, const QString &name, const QString &user = QStringLiteral("bob"),
                            const QVariant &birthday = {})
{
    db.Run(QStringLiteral("insert into addrbook (姓名, UserId, 生日, 生日提醒) values (?, ?, ?, ?)"),
           {name, user, birthday.isValid() ? db.common->Dialect().BindValue(birthday) : QVariant(),
            birthday.isValid() ? 1 : 0});
    return db.Column(QStringLiteral("select max(编号) from addrbook")).value(0).toLongLong();
}
