#pragma once

#include <QString>

// Upper-case pinyin initials of the Chinese characters of the text, every other character kept
// as it stands ("张三abc" gives "ZSabc"). Covers the 3755 characters of GB2312 level 1, which
// are ordered by pinyin; rarer characters (level 2 and beyond) are kept as they stand.
// The embedded database offers it to SQL as f_GetPy, like dbo.f_GetPy on SQL Server.
QString PinyinInitials(const QString &text);
