#pragma once
// The phrase library's statements and its rights: a user sees the shared categories and his
// own, and every phrase of a category he sees. Deleting a category, or another user's phrase,
// is for the category's owner or the administrator; a shared category has no owner but the
// administrator.

#include <QString>

class TCommon;

struct PhraseUser
{
    QString userId;
    bool isAdmin = false;
};

namespace PhraseLibrary {
QString CategoriesSql(const QString &userId);
// Only the user's own categories (the composer's "加入短语库" menu).
QString OwnCategoriesSql(const QString &userId);
QString PhrasesSql(qint64 categoryId);

bool CanDeleteCategory(const QString &categoryOwner, const PhraseUser &user);
bool CanDeletePhrase(const QString &categoryOwner, const QString &phraseOwner, const PhraseUser &user);

void AddCategory(TCommon &common, const QString &name, const QString &userId);
void AddPhrase(TCommon &common, qint64 categoryId, const QString &text, const QString &userId);
void UpdatePhrase(TCommon &common, qint64 phraseId, const QString &text);
// Deletes the category with every user's phrases in it.
void DeleteCategory(TCommon &common, qint64 categoryId);
void DeletePhrase(TCommon &common, qint64 phraseId);
// The user's phrases without text, left by an interrupted edit.
void DeleteEmptyPhrases(TCommon &common, const QString &userId);
} // namespace PhraseLibrary

namespace PhraseMessage {
inline const QString NoCategory = QStringLiteral("短语分类为空，请先建立短语分类");
inline const QString EmptyPhrase = QStringLiteral("短语内容不能为空");
inline const QString DeleteCategoryQuestion =
    QStringLiteral("是否确定要删除选择的短语分类？\r\n分类删除后该类里的所有短语也将一并删除");
inline const QString DeletePhraseQuestion = QStringLiteral("是否确定要删除短语？");
inline const QString NoCategoryRight = QStringLiteral("只有该分类的创建者或管理员才能删除该短语分类");
inline const QString NoPhraseRight = QStringLiteral("只有该分类的创建者或管理员才能删除其他用户的短语");
inline const QString NoOwnCategory = QStringLiteral("短语库未建立短语分类，请先建立分类");
} // namespace PhraseMessage
