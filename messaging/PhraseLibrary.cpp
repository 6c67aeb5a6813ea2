/*
 * Builds the phrase library's select statements as text, answers who may delete what, and runs the
 * writes through TCommon. The select functions only return SQL for the caller to open. The delete
 * functions do not ask CanDeleteCategory or CanDeletePhrase, so the caller has to do that first.
 */
#include "messaging/PhraseLibrary.h"

#include "core/Common.h"
#include "core/SqlLiteral.h"

namespace PhraseLibrary {

QString CategoriesSql(const QString &userId)
{
    // An empty userId marks a shared category, which is why a user gets those rows along with his
    // own.
    return QStringLiteral("select * from MessageLibType where userId='' or userId=") + SqlLiteral::Text(userId);
}

QString OwnCategoriesSql(const QString &userId)
{
    return QStringLiteral("select * from MessageLibType where userId=") + SqlLiteral::Text(userId);
}

QString PhrasesSql(qint64 categoryId)
{
    return QStringLiteral("select * from messagelib where 短语类别编号=") + SqlLiteral::Number(categoryId);
}

bool CanDeleteCategory(const QString &categoryOwner, const PhraseUser &user)
{
    // Without the isEmpty test an empty user.userId would equal the empty owner of a shared
    // category and pass as its owner.
    return user.isAdmin || (!categoryOwner.isEmpty() && categoryOwner.compare(user.userId, Qt::CaseInsensitive) == 0);
}

bool CanDeletePhrase(const QString &categoryOwner, const QString &phraseOwner, const PhraseUser &user)
{
    // A phrase's own author may delete it even in a category he does not own.
    return phraseOwner.compare(user.userId, Qt::CaseInsensitive) == 0 || CanDeleteCategory(categoryOwner, user);
}

void AddCategory(TCommon &common, const QString &name, const QString &userId)
{
    common.ExecSql(QStringLiteral("insert into MessageLibType (短语类别,UserId) values (?,?)"), {name, userId});
}

void AddPhrase(TCommon &common, qint64 categoryId, const QString &text, const QString &userId)
{
    common.ExecSql(QStringLiteral("Insert Into MessageLib (短语类别编号,短语内容,userId) Values(?,?,?)"),
                   {categoryId, text, userId});
}

void UpdatePhrase(TCommon &common, qint64 phraseId, const QString &text)
{
    common.ExecSql(QStringLiteral("update MessageLib set 短语内容=? where 编号=?"), {text, phraseId});
}

void DeleteCategory(TCommon &common, qint64 categoryId)
{
    // Commit is reached only after both deletes; an exception from either one skips it.
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("delete from messagelib where 短语类别编号=") + SqlLiteral::Number(categoryId));
    common.ExecSql(QStringLiteral("delete from MessageLibType where 编号=") + SqlLiteral::Number(categoryId));
    transaction.Commit();
}

void DeletePhrase(TCommon &common, qint64 phraseId)
{
    common.ExecSql(QStringLiteral("delete from MessageLib where 编号=") + SqlLiteral::Number(phraseId));
}

void DeleteEmptyPhrases(TCommon &common, const QString &userId)
{
    common.ExecSql(QStringLiteral("delete from messagelib where 短语内容 Is Null and userId=") + SqlLiteral::Text(userId));
}

} // namespace PhraseLibrary
