/*
 * Keeps query schemes in table QueryScm through parameterised statements, turning each SqlError
 * into the returned text. A scheme's id is not a database key but the list of all five column
 * values, built by RowKey on loading and saving. DeleteScheme later binds that list to find the
 * row again, so an id must match what is stored.
 */
#include "core/QueryScmTable.h"

#include "core/Common.h"

namespace {

// A row's key: its form, name, text, default flag and owner, in the order of RowCondition.
QVariant RowKey(const QString &formName, const QString &userId, const QueryScheme &scheme)
{
    // The order serves two uses: the marks of RowCondition and the column list of the insert in
    // DeleteScheme. Change all three together.
    return QVariantList{formName, scheme.name, scheme.queryText, scheme.isDefault ? 1 : 0, userId};
}

// A NULL default flag loads as false and so gets 0 in the key; coalesce lets such a row still
// match.
const QString RowCondition =
    QStringLiteral(" where FormName=? and ScmName=? and QueryStr=? and coalesce(isDefault,0)=? and UserId=?");

} // namespace

QString QueryScmTable::LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes)
{
    try {
        QSqlQuery rows = common_.ExecSql(
            QStringLiteral("select ScmName, QueryStr, isDefault from QueryScm where FormName = ? and userId=?"),
            {formName, userId});
        while (rows.next()) {
            QueryScheme scheme{QVariant(), rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toBool()};
            // The key is built last because it copies the name, text and flag just read. Rows are
            // added to whatever the list already holds.
            scheme.id = RowKey(formName, userId, scheme);
            schemes << scheme;
        }
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

QString QueryScmTable::SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme)
{
    try {
        // Cleared before RowKey runs, so that the key carries the same 0 the insert writes.
        scheme.isDefault = false;
        common_.ExecSql(QStringLiteral("insert into QueryScm (FormName, ScmName, QueryStr, isDefault, UserId) "
                                       "values (?, ?, ?, 0, ?)"),
                        {formName, scheme.name, scheme.queryText, userId});
        scheme.id = RowKey(formName, userId, scheme);
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

QString QueryScmTable::DeleteScheme(const QueryScheme &scheme)
{
    const QVariantList key = scheme.id.toList();
    // A scheme that was neither loaded nor saved has no five-value key and is refused before the
    // database is touched.
    if (key.size() != 5)
        return QStringLiteral("查询方案不存在");
    try {
        // Portable "delete one of the equal rows": count, delete them all, put the others back.
        SqlTransaction transaction(common_);
        QSqlQuery count = common_.ExecSql(QStringLiteral("select count(*) from QueryScm") + RowCondition, key);
        const int copies = count.next() ? count.value(0).toInt() : 0;
        common_.ExecSql(QStringLiteral("delete from QueryScm") + RowCondition, key);
        // Counting from 1 leaves out one copy: three equal rows are deleted and two written back,
        // while a single row is simply gone. The same key supplies all five values.
        for (int i = 1; i < copies; ++i)
            common_.ExecSql(QStringLiteral("insert into QueryScm (FormName, ScmName, QueryStr, isDefault, UserId) "
                                           "values (?, ?, ?, ?, ?)"),
                            key);
        transaction.Commit();
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

QString QueryScmTable::MarkDefault(const QString &userId, const QString &schemeName)
{
    try {
        common_.ExecSql(QStringLiteral("update QueryScm set isDefault = 1 where ScmName=? and userId=?"),
                        {schemeName, userId});
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}
