#pragma once
// Texts the contact windows show when the database refuses to store something; a failed read
// shows core's ListMessage::LoadFailed.

#include <QString>

namespace ContactMessage {
inline const QString SaveFailed = QStringLiteral("保存失败，原因：");
}
