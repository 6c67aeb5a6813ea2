/*
 * Changes the current user's password in userInfo and supplies the message for each outcome. The
 * input checks come first, so the database is touched only when the new password is confirmed and
 * not blank.
 */
#include "shell/PasswordChange.h"

#include "core/Common.h"
#include "core/Md5.h"

QString PasswordChangeText(PasswordChangeOutcome outcome)
{
    switch (outcome) {
    case PasswordChangeOutcome::Changed:
        return PasswordMessage::Changed;
    case PasswordChangeOutcome::Mismatch:
        return PasswordMessage::Mismatch;
    case PasswordChangeOutcome::EmptyPassword:
        return PasswordMessage::EmptyPassword;
    case PasswordChangeOutcome::WrongOldPassword:
        return PasswordMessage::WrongOldPassword;
    }
    // Reached only by a value outside the listed outcomes.
    return QString();
}

PasswordChangeOutcome ChangeOwnPassword(TCommon &common, const QString &oldPassword, const QString &newPassword,
                                        const QString &confirmation)
{
    // Tested before blankness: "a" against an empty confirmation is a mismatch, two empty texts
    // are an empty password.
    if (newPassword != confirmation)
        return PasswordChangeOutcome::Mismatch;
    if (newPassword.trimmed().isEmpty())
        return PasswordChangeOutcome::EmptyPassword;
    QSqlQuery row =
        common.ExecSql(QStringLiteral("select Password from userInfo where UserId=?"), {common.CurrentUserId});
    // A missing user row gives the same outcome as a wrong password. Trimming and ignoring case
    // let padded or upper-case stored hashes match.
    if (!row.next() || row.value(0).toString().trimmed().compare(Md5Hex(oldPassword), Qt::CaseInsensitive) != 0)
        return PasswordChangeOutcome::WrongOldPassword;
    common.ExecSql(QStringLiteral("update userInfo set Password=? where UserId=?"),
                   {Md5Hex(newPassword), common.CurrentUserId});
    return PasswordChangeOutcome::Changed;
}
