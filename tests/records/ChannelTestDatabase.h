#pragma once
// The channel rows the channel tests start from, on an embedded database of their own.

#include "EmbeddedCommon.h"

#include "records/ChannelStore.h"

// Channels: 1 shared (top), 2 bob's under 1, 3 bob's under 2, 4 carol's (top), 5 bob's (top).
class ChannelTestDatabase : public EmbeddedCommon
{
public:
    ChannelTestDatabase()
    {
        Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, 频道网址, UserId) values "
                           "(1, 0, '公司', 'http://127.0.0.1/', null), (2, 1, '销售', 'http://s/', 'bob'), "
                           "(3, 2, '华东', 'http://e/', 'bob'), (4, 0, '私人', 'http://c/', 'carol'), "
                           "(5, 0, '我的', 'http://b/', 'bob')"));
    }
    QString Ids(const QString &where = QString())
    {
        return Column(QStringLiteral("select 编号 from CorpWeb ") + where + QStringLiteral(" order by 编号")).join(u',');
    }
};
