/*
 * Holds the column tables for rights and visibility, and the field rules and conversions for a
 * user record. The functions keep no state and touch no database: typed text goes in, and a check
 * result, a digest or a list comes out. CheckUserFields stops at the first field that fails, so a
 * result names one field only.
 */
#include "shell/UserRecord.h"

#include "core/Md5.h"

const UserColumn UserRightColumns[UserRightCount] = {
    {"smsP", "短信功能"},     {"faxP", "传真功能"},           {"voiceP", "语音功能"},  {"phoneP", "电话功能"},
    {"recPlayP", "录音播放权限"}, {"logDelP", "通讯记录删除权限"}, {"emailP", "邮件功能"},
};

const UserColumn VisibilityColumns[VisibilityTypeCount] = {
    {"AddrBookUserId", "客户资料"}, {"OrdersUserId", "订单资料"}, {"WorkListUserId", "工单资料"},
    {"ProduceUserId", "商品资料"},  {"KnowlgUserId", "工作管理"}, {"CallLogUserId", "通话记录"},
};

namespace {

// ASCII only: upper-casing would let letters such as "ı" pass as "I".
bool IsLoginIdCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

UserFieldCheck CheckUserFields(const QString &userId, const QString &userName, const QString &typedPassword,
                               bool isNewUser)
{
    if (userId.trimmed().isEmpty())
        return {UserField::UserId, UserMessage::EmptyId};
    // Tests the untrimmed id, so "ab " passes the empty check above but is refused here for its
    // blank.
    for (const QChar c : userId) {
        if (!IsLoginIdCharacter(c))
            return {UserField::UserId, UserMessage::BadId};
    }
    if (userName.trimmed().isEmpty())
        return {UserField::UserName, UserMessage::EmptyName};
    // A password of blanks only is refused; nothing typed keeps a stored user's password.
    if ((isNewUser || !typedPassword.isEmpty()) && typedPassword.trimmed().isEmpty())
        return {UserField::Password, UserMessage::EmptyPassword};
    return {};
}

QString PasswordDigestToStore(const QString &typedPassword, const QString &storedDigest)
{
    return typedPassword.isEmpty() ? storedDigest : Md5Hex(typedPassword);
}

QStringList VisibleUserIds(const QString &commaText)
{
    // Splitting an empty text would give a list with one empty id, not an empty list.
    return commaText.isEmpty() ? QStringList() : commaText.split(QLatin1Char(','));
}

QString VisibilityText(const QStringList &userIds)
{
    return userIds.join(QLatin1Char(','));
}
