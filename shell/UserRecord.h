#pragma once
// A row of userInfo as the user editor works on it, the rules its fields must pass and the
// comma lists that open other users' records to the user. No widgets.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// A column of userInfo with the caption the editor shows for it.
struct UserColumn
{
    const char *column;
    const char *caption;
};

inline constexpr int UserRightCount = 7;
inline constexpr int VisibilityTypeCount = 6;

// The seven function rights, in the order of the editor's check boxes.
extern const UserColumn UserRightColumns[UserRightCount];
// The data types of the visibility lists, in the order of the editor's radio group.
extern const UserColumn VisibilityColumns[VisibilityTypeCount];

struct UserRecord
{
    QString userId;
    QString userName;
    // Lower-case hexadecimal MD5 of the password; empty for a user not yet stored.
    QString passwordDigest;
    std::array<bool, UserRightCount> rights{};
    // Login ids joined by ",", one text per data type.
    std::array<QString, VisibilityTypeCount> visibility;
    // Lines.ID of the assigned line; null for none.
    QVariant lineId;
};

// Which field a refused entry concerns, so the editor can put the focus there.
enum class UserField { None, UserId, UserName, Password };

struct UserFieldCheck
{
    UserField field = UserField::None;
    QString message;
    bool Passed() const { return field == UserField::None; }
};

namespace UserMessage {
inline const QString EmptyId = QStringLiteral("用户名不能为空");
inline const QString BadId = QStringLiteral("用户名只能由字母和数字组成,请重新输入");
inline const QString EmptyName = QStringLiteral("用户姓名不能为空");
inline const QString EmptyPassword = QStringLiteral("密码不能为空");
inline const QString IdTaken = QStringLiteral("已经存在相同用户名,请重新输入");
inline const QString DeleteAdministrator = QStringLiteral("无法删除管理员用户(admin)");
inline const QString AdministratorOnly = QStringLiteral("只有管理员(admin)才能使用该功能");
} // namespace UserMessage

// The editor's checks that need no database, in the order it runs them. A new user needs a
// password; for a stored user an empty password field keeps the stored one.
UserFieldCheck CheckUserFields(const QString &userId, const QString &userName, const QString &typedPassword,
                               bool isNewUser);

// The digest to store: the stored one when nothing was typed, else the typed password's.
QString PasswordDigestToStore(const QString &typedPassword, const QString &storedDigest);

// The ids of a visibility list; the empty text gives none.
QStringList VisibleUserIds(const QString &commaText);
// The ticked ids as the list's comma text.
QString VisibilityText(const QStringList &userIds);
