/*
 * Builds and runs the SQL for mass changes to contacts. Conditions travel as a BoundCondition, a
 * where clause with the values for its placeholders, and each command puts its own values before
 * or after them in the order the placeholders stand in the statement. Both deletions, of ticked
 * contacts and of surplus duplicates, end in DeleteLogged, which writes the log and deletes in one
 * transaction. The count methods use the same conditions as the deletions, so a count shown
 * beforehand describes the same selection.
 */
#include "contacts/ContactCommands.h"

#include "contacts/ContactFilter.h"
#include "core/Common.h"
#include "core/SqlLiteral.h"

#include <QSqlRecord>

namespace {

// The copy takes every stored column but these; the group and the owner come from the target.
bool CopiesColumn(const QString &name)
{
    return name != QStringLiteral("编号") && name != QStringLiteral("分组编号") && name != QStringLiteral("选择")
        && name.compare(QStringLiteral("userid"), Qt::CaseInsensitive) != 0;
}

} // namespace

ContactCommands::ContactCommands(TCommon &common) : common_(common) {}

QStringList ContactCommands::DuplicateFields()
{
    return {QStringLiteral("移动电话1"), QStringLiteral("移动电话2"), QStringLiteral("固定电话1"),
            QStringLiteral("固定电话2"), QStringLiteral("姓名"), QStringLiteral("电子邮件地址")};
}

// Text to append to an existing where clause. When it is not empty it brings one placeholder, for
// which the caller has to add the current user's id.
QString ContactCommands::OwnChangeable() const
{
    return common_.IsAdmin ? QString() : OwnOrSharedContacts;
}

BoundCondition ContactCommands::ChangeableMarked(const QString &filter) const
{
    BoundCondition marked{MarkedContactsCondition(filter) + OwnChangeable(), {}};
    if (!common_.IsAdmin)
        marked.values << common_.CurrentUserId;
    return marked;
}

int ContactCommands::Count(const BoundCondition &contacts)
{
    QSqlQuery query = common_.ExecSql(QStringLiteral("select count(*) from addrbook ") + contacts.text, contacts.values);
    return query.next() ? query.value(0).toInt() : 0;
}

MarkedContacts ContactCommands::CountMarked(const QString &filter)
{
    MarkedContacts counted;
    counted.changeable = Count(ChangeableMarked(filter));
    // An administrator may change everything ticked, so othersOnly stays 0 without a second query.
    // For others it is the difference: 10 ticked and 7 changeable leave 3.
    if (!common_.IsAdmin)
        counted.othersOnly = Count({MarkedContactsCondition(filter), {}}) - counted.changeable;
    return counted;
}

int ContactCommands::DeleteLogged(const BoundCondition &contacts)
{
    SqlTransaction transaction(common_);
    // The user's id comes first because its placeholder stands in the select list, ahead of those
    // in the where clause.
    QVariantList logValues{common_.CurrentUserId};
    logValues << contacts.values;
    // The log rows are selected from the contacts themselves, so this has to run before the
    // delete; afterwards the condition would find nothing to log.
    common_.ExecSql(QStringLiteral("insert into UserAddrBookOpLog (LinkMan,LinkManId,OpType,UserId,[DateTime]) "
                                   "select 姓名, 编号, 2, ?, ")
                        + common_.Dialect().Now() + QStringLiteral(" from addrbook ") + contacts.text,
                    logValues);
    const int deleted =
        common_.ExecSql(QStringLiteral("delete from addrbook ") + contacts.text, contacts.values).numRowsAffected();
    transaction.Commit();
    return deleted;
}

int ContactCommands::DeleteMarked(const QString &filter)
{
    return DeleteLogged(ChangeableMarked(filter));
}

int ContactCommands::MoveMarked(const QString &filter, int groupId)
{
    const BoundCondition marked = ChangeableMarked(filter);
    // Follows the placeholders from left to right: new group, group whose owner is looked up, the
    // condition's own values, group that must exist. For group 7 and the ordinary user u1 that is
    // 7, 7, u1, 7; for an administrator 7, 7, 7.
    QVariantList values{groupId, groupId};
    values << marked.values << groupId;
    // The exists part makes a move into a group that is gone change no row; without it the
    // contacts would get a group number without a group and a null owner.
    return common_
        .ExecSql(QStringLiteral("update addrbook set [分组编号]=?, userid=(select g.userid from addrbookgroup g "
                                "where g.编号=?), 选择=0 ")
                     + marked.text + QStringLiteral(" and exists(select 1 from addrbookgroup g where g.编号=?)"),
                 values)
        .numRowsAffected();
}

int ContactCommands::CopyMarked(const QString &filter, int groupId)
{
    // The column list is read from the table at each call, so user-defined columns are copied as
    // well.
    const QSqlRecord stored = common_.ExecSql(QStringLiteral("select * from addrbook where 1=0")).record();
    QStringList columns;
    for (int i = 0; i < stored.count(); ++i) {
        if (CopiesColumn(stored.fieldName(i)))
            columns << common_.Dialect().Identifier(stored.fieldName(i));
    }
    const QString list = columns.join(QLatin1Char(','));
    // Uses the plain ticked condition, not ChangeableMarked: copying leaves the source rows
    // untouched, so contacts the user may only see can be copied too.
    return common_
        .ExecSql(QStringLiteral("insert into addrbook (") + list + QStringLiteral(",分组编号,userId) select ") + list
                     + QStringLiteral(", ?, (select g.userid from addrbookgroup g where g.编号=?) from addrbook ")
                     + MarkedContactsCondition(filter)
                     + QStringLiteral(" and exists(select 1 from addrbookgroup g where g.编号=?)"),
                 {groupId, groupId, groupId})
        .numRowsAffected();
}

BoundCondition ContactCommands::GroupScope(const QString &groupCondition, bool changeable) const
{
    BoundCondition scope{BuildContactFilter(common_.IsAdmin, common_.AddrBookUsers, groupCondition, QString()), {}};
    if (changeable && !common_.IsAdmin) {
        scope.text += OwnOrSharedContacts;
        scope.values << common_.CurrentUserId;
    }
    return scope;
}

QList<DuplicateValue> ContactCommands::Duplicates(const QString &field, const QString &groupCondition)
{
    QList<DuplicateValue> values;
    // The field name becomes part of the statement's text and cannot be bound, so only names from
    // the fixed list go further.
    if (!DuplicateFields().contains(field))
        return values;
    const QString column = common_.Dialect().Identifier(field);
    const BoundCondition scope = GroupScope(groupCondition, false);
    // Comparing with '' also drops nulls, as a comparison with null is not true; contacts without
    // a value therefore never form a group of duplicates.
    QSqlQuery query = common_.ExecSql(QStringLiteral("select ") + column + QStringLiteral(", count(*) from addrbook ")
                                          + scope.text + QStringLiteral(" and ") + column
                                          + QStringLiteral("<>'' group by ") + column
                                          + QStringLiteral(" having count(*)>1"),
                                      scope.values);
    while (query.next())
        values << DuplicateValue{query.value(0).toString(), query.value(1).toInt()};
    return values;
}

QString ContactCommands::DuplicateCondition(const QString &field, const QString &value)
{
    // The result is bare text without bound values, so the value is written into it as a literal.
    return SqlLiteral::Identifier(field) + QLatin1Char('=') + SqlLiteral::Text(value);
}

BoundCondition ContactCommands::SurplusDuplicates(const QString &field, const QString &groupCondition) const
{
    // An unknown field gives a condition that matches nothing, so counting returns 0 and deleting
    // removes nothing.
    if (!DuplicateFields().contains(field))
        return {QStringLiteral(" where 1=0"), {}};
    const QString column = common_.Dialect().Identifier(field);
    // The scope holds only the owner part and the group: no alias is needed at either level.
    const BoundCondition scope = GroupScope(groupCondition, true);
    const QString valued = scope.text + QStringLiteral(" and ") + column + QStringLiteral("<>''");
    // Takes all contacts with a value and spares the highest key of each value: if keys 3, 8 and
    // 12 share a number, 12 stays and 3 and 8 are surplus. A value held once is its own maximum
    // and stays. Both subselects use the same changeable scope, so the spared contact is also one
    // the user may change.
    BoundCondition surplus{QStringLiteral(" where 编号 in (select 编号 from addrbook ") + valued
                               + QStringLiteral(") and 编号 not in (select max(编号) from addrbook ") + valued
                               + QStringLiteral(" group by ") + column + QLatin1Char(')'),
                           scope.values};
    // The scope's text occurs twice in the clause, so its values are needed twice.
    surplus.values << scope.values;
    return surplus;
}

int ContactCommands::CountSurplusDuplicates(const QString &field, const QString &groupCondition)
{
    return Count(SurplusDuplicates(field, groupCondition));
}

int ContactCommands::DeleteSurplusDuplicates(const QString &field, const QString &groupCondition)
{
    return DeleteLogged(SurplusDuplicates(field, groupCondition));
}
