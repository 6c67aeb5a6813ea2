#pragma once
// The logged-in user's own password change: the checks of the dialog and the stored digest.
// No widgets.

#include <QString>

class TCommon;

enum class PasswordChangeOutcome { Changed, Mismatch, EmptyPassword, WrongOldPassword };

namespace PasswordMessage {
inline const QString Mismatch = QStringLiteral("新密码和确认密码输入不对，请您重新输入");
inline const QString EmptyPassword = QStringLiteral("新密码不能为空，请您重新输入");
inline const QString WrongOldPassword = QStringLiteral("原密码错误，请重新输入");
inline const QString Changed = QStringLiteral("密码修改成功");
} // namespace PasswordMessage

QString PasswordChangeText(PasswordChangeOutcome outcome);

// Checks the entries in the dialog's order and stores the new password's digest for the
// current user when they pass. Throws SqlError.
PasswordChangeOutcome ChangeOwnPassword(TCommon &common, const QString &oldPassword, const QString &newPassword,
                                        const QString &confirmation);
