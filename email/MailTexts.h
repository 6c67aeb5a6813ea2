#pragma once
// The failure prefixes every mail window puts before the database's reason.

#include <QString>

namespace MailTexts {

inline const QString QueryFailed = QStringLiteral("查询失败\r\n原因：");
inline const QString SaveFailed = QStringLiteral("保存失败，原因：");

} // namespace MailTexts
