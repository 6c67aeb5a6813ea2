/*
 * Keeps the product groups as a flat list of rows, answers questions about the tree by following
 * parent ids through that list, and builds the statements that store or delete groups. The walks
 * see only the rows of the last Read or SetRows, so a stored change shows up after another Read.
 * ProductCustomFields fixes the order of the custom columns; reading, captions, insert and update
 * all pair names with columns by that position.
 */
#include "records/ProductGroups.h"

#include "core/Common.h"
#include "records/ProductStore.h"
#include "records/TreeIds.h"

#include <QSqlRecord>

QStringList ProductCustomFields()
{
    QStringList fields;
    for (int i = 1; i <= ProductCustomTextCount; ++i)
        fields << QStringLiteral("Cust%1").arg(i);
    for (int i = 1; i <= ProductCustomDateCount; ++i)
        fields << QStringLiteral("DateCust%1").arg(i);
    return fields;
}

QStringList ProductCustomPresets()
{
    QStringList presets;
    for (int i = 1; i <= ProductCustomTextCount; ++i)
        presets << QStringLiteral("自定义%1").arg(i);
    for (int i = 1; i <= ProductCustomDateCount; ++i)
        presets << QStringLiteral("日期自定义%1").arg(i);
    return presets;
}

namespace {

// Derived from ProductCustomFields, "Cust1" giving "Cust1Name", so position i here and in
// customNames means the same column.
QStringList CustomNameColumns()
{
    QStringList columns;
    for (const QString &field : ProductCustomFields())
        columns << field + QStringLiteral("Name");
    return columns;
}

} // namespace

// The rows are collected aside and put in place at the end, so an exception from the query leaves
// the earlier list untouched.
void ProductGroupList::Read(TCommon &common)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("select * from ProduceGroup order by [parentId],[ID]"));
    const QStringList nameColumns = CustomNameColumns();
    QList<ProductGroupRow> rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        ProductGroupRow row;
        row.id = record.value(QStringLiteral("ID")).toInt();
        // A null ParentId reads as 0, which the walks take as top level.
        row.parentId = record.value(QStringLiteral("ParentId")).toInt();
        row.title = record.value(QStringLiteral("Title")).toString();
        for (const QString &column : nameColumns)
            row.customNames << record.value(column).toString();
        row.isRoot = record.value(QStringLiteral("IsRoot")).toInt() == 1;
        rows << row;
    }
    rows_ = rows;
}

// The pointer leads into rows_ and holds only until the next Read or SetRows.
const ProductGroupRow *ProductGroupList::Find(int id) const
{
    for (const ProductGroupRow &row : rows_) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

QList<int> ProductGroupList::SubtreeIdList(int id) const
{
    QList<QPair<int, int>> idAndParent;
    for (const ProductGroupRow &row : rows_)
        idAndParent.append({row.id, row.parentId});
    // The global function needs the "::" because the member of the same name hides it.
    return ::SubtreeIds(idAndParent, id);
}

QString ProductGroupList::SubtreeIds(int id) const
{
    QStringList texts;
    for (int each : SubtreeIdList(id))
        texts << QString::number(each);
    return texts.join(u',');
}

// Climbs parent by parent: with 5 below 3 and 3 below the top-level group 1, the answer for 5 is
// 1. The ids in seen end the climb when parents form a circle, which would otherwise loop for
// ever.
int ProductGroupList::TopLevelOf(int id) const
{
    const ProductGroupRow *row = Find(id);
    QList<int> seen;
    while (row && row->parentId != 0 && !seen.contains(row->id)) {
        seen << row->id;
        const ProductGroupRow *parent = Find(row->parentId);
        if (!parent)
            break; // an orphan stands for its own top level
        row = parent;
    }
    return row ? row->id : 0;
}

QStringList ProductGroupList::CustomCaptions(int id) const
{
    const QStringList fields = ProductCustomFields();
    const ProductGroupRow *top = Find(TopLevelOf(id));
    QStringList captions;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // value(i) gives an empty name when a row holds fewer names than there are columns, so the
        // column's own name stands in.
        const QString name = top ? top->customNames.value(i) : QString();
        captions << (name.isEmpty() ? fields.at(i) : name);
    }
    return captions;
}

// Only rows with ParentId 0 count as top level. With 1 and 2 at the top the answer for 1 is false;
// with 1 and its child 3 it is true.
bool ProductGroupList::IsOnlyTopLevel(int id) const
{
    const ProductGroupRow *row = Find(id);
    if (!row || row->parentId != 0)
        return rows_.size() <= 1;
    for (const ProductGroupRow &other : rows_) {
        if (other.id != id && other.parentId == 0)
            return false;
    }
    return true;
}

// A row marked as root wins wherever it stands. The fallback is remembered on the way; in Read's
// order it is the top-level group with the lowest ID.
int ProductGroupList::RootId() const
{
    const ProductGroupRow *firstTopLevel = nullptr;
    for (const ProductGroupRow &row : rows_) {
        if (row.isRoot)
            return row.id;
        if (!firstTopLevel && row.parentId == 0)
            firstTopLevel = &row;
    }
    return firstTopLevel ? firstTopLevel->id : 0;
}

namespace ProductGroupStore {

namespace {

// The order must match the columns in Insert and the assignments in Update: title, custom names,
// parent. Missing names are filled with empty texts, so the number of values stays the same.
QVariantList GroupValues(const ProductGroupRow &row)
{
    QVariantList values{row.title};
    for (int i = 0; i < ProductCustomCount; ++i)
        values << row.customNames.value(i);
    values << row.parentId;
    return values;
}

} // namespace

int Insert(TCommon &common, const ProductGroupRow &row)
{
    const QStringList columns = QStringList{QStringLiteral("Title")} + CustomNameColumns()
                                + QStringList{QStringLiteral("ParentId")};
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query = common.ExecSql(
        QStringLiteral("insert into ProduceGroup (%1) values (%2)").arg(columns.join(u','), marks.join(u',')),
        GroupValues(row));
    return query.lastInsertId().toInt();
}

bool Update(TCommon &common, const ProductGroupRow &row)
{
    QStringList assignments{QStringLiteral("title=?")};
    for (const QString &column : CustomNameColumns())
        assignments << column + QStringLiteral("=?");
    assignments << QStringLiteral("parentId=?");
    QVariantList values = GroupValues(row);
    // The id comes last because its mark stands in the where clause, behind all the assignments.
    values << row.id;
    return common.ExecSql(QStringLiteral("update Producegroup set %1 where id=?").arg(assignments.join(u',')), values)
               .numRowsAffected()
           > 0;
}

// The ids go into the text as they stand, so they must be a comma-separated list of numbers as
// SubtreeIds builds it. The files' owners are looked up through the product rows, which is why
// those may go only afterwards.
QStringList DeleteSubtreeSql(const QString &ids)
{
    return {AttachedFiles::DeleteOfOwnersSql(ProductFileTable(),
                                             QStringLiteral("select ID from Produce where [groupId] in(%1)").arg(ids)),
            QStringLiteral("delete from produce where [groupId] in(%1) ").arg(ids),
            QStringLiteral("delete from Producegroup where [ID] in(%1) ").arg(ids)};
}

void DeleteSubtree(TCommon &common, const QString &ids)
{
    // SubtreeIds is empty for an unknown group; an "in()" without values is not standard SQL.
    if (ids.isEmpty())
        return;
    SqlTransaction transaction(common);
    for (const QString &sql : DeleteSubtreeSql(ids))
        common.ExecSql(sql);
    transaction.Commit();
}

} // namespace ProductGroupStore
