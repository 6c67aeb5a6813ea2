#pragma once

#include <QString>
#include <QVariant>

// Upper-case pinyin initials of the Chinese characters of the text, every other character kept
// as it stands ("张三abc" gives "ZSabc"). Covers the 3755 characters of GB2312 level 1, which
// are ordered by pinyin; rarer characters (level 2 and beyond) are kept as they stand.
// The embedded database offers it to SQL as f_GetPy, like dbo.f_GetPy on SQL Server.
QString PinyinInitials(const QString &text);

// The addrbook column that keeps PinyinInitials of each contact's name, so a name search reads
// it instead of computing the initials of every row. Whoever writes 姓名 writes it too.
inline const QString NamePinyinColumn = QStringLiteral("姓名拼音");
// What NamePinyinColumn holds for a name: null for a null name.
QVariant NamePinyin(const QVariant &name);
