/*
 * Shows one filtered set of contacts as a Qt table that reads its rows from the database page by
 * page, when a view asks for them. Open, Refresh and the sort methods all end in Reread, which
 * drops the cached pages, reads columns, lookup names and the row count anew, and resets the
 * views. After that, Row fetches a missing page on demand, and the cell, key and record methods
 * take their values from it. Edits go through SetValue, which updates the table first and then the
 * cached row. Order and filter are shared by the page, count and position queries, so a row number
 * means the same contact in each of them while the table stays unchanged.
 */
#include "contacts/ContactListModel.h"

#include "contacts/ContactFilter.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "db/PinyinInitials.h"

#include <QColor>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>

namespace {

const QString MarkField = QStringLiteral("选择");
const QString KeyField = QStringLiteral("编号");
const QString NameField = QStringLiteral("姓名");
const QString GroupIdField = QStringLiteral("分组编号");
const QString GroupNameField = QStringLiteral("分组名称");
const QString NumberTypeIdField = QStringLiteral("号码类型编号");
const QString NumberTypeField = QStringLiteral("号码类型");
// A stored colour of white counts as no colour: ContactRowColor then gives the row its alternating
// background.
constexpr qint64 White = 0xFFFFFF;
// The table's own order, which the window shows until a column is sorted: paging needs one.
const QString KeyOrder = QStringLiteral("\norder by 编号");

// Columns the grid does not show and the search does not offer.
bool IsHiddenColumn(const QString &name)
{
    static const QStringList hidden{KeyField,          GroupIdField,           NumberTypeIdField,
                                    QStringLiteral("UserId"), QStringLiteral("附件"), QStringLiteral("Color"),
                                    NamePinyinColumn};
    // Case is ignored, so a column spelled "userid" is hidden just like "UserId".
    return hidden.contains(name, Qt::CaseInsensitive);
}

// The text a cell shows and its editor starts from. setData compares the edited text with this
// one, so a change of format here also changes what counts as an edit.
QString DisplayText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return CommonFormats::DateText(value.toDate());
    return value.toString();
}

// Rows read once from first to last, without the driver keeping a copy of each.
QSqlQuery ForwardQuery(TCommon &common, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = common.PrepareSql(sql);
    // Must come before the query is executed, since Qt picks the kind of result set then. The
    // caller may only step forward with next().
    query.setForwardOnly(true);
    for (const QVariant &value : values)
        query.addBindValue(value);
    TCommon::ExecPrepared(query);
    return query;
}

} // namespace

ContactListModel::ContactListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString ContactListModel::Order() const
{
    // Pages need one fixed order: the key when nothing else is sorted, and last in any sort.
    if (sortOrder_.IsEmpty() || !common_)
        return KeyOrder;
    return sortOrder_.OrderBy(common_->Dialect(), KeyField);
}

// Starts at row 0 with the given filter, keeping the sort of the last open as far as its columns
// still exist. When a query fails, the exception reaches the caller and the model is left closed.
void ContactListModel::Open(TCommon &common, const QString &filter, Counting counting)
{
    common_ = &common;
    filter_ = filter;
    counting_ = counting;
    pagesRead_ = 0;
    Reread(true, 0);
}

// Loads the columns without opening any rows, so the headers can be shown beforehand. The version
// is cleared because it was not read here; the next Open therefore reads the columns again.
void ContactListModel::ReadFields(TCommon &common)
{
    const QSqlRecord columns = ReadContactTableColumns(common);
    beginResetModel();
    SetColumns(columns);
    columnsVersion_ = QVariant();
    endResetModel();
}

// Notes where the special columns stand in a stored row. These positions hold for the cached rows
// because those come from "select *" on the same table; a column that is missing gets -1.
void ContactListModel::SetColumns(const QSqlRecord &columns)
{
    columns_ = columns;
    fields_ = ContactFieldsOf(columns);
    keySource_ = columns.indexOf(KeyField);
    groupIdSource_ = columns.indexOf(GroupIdField);
    numberTypeIdSource_ = columns.indexOf(NumberTypeIdField);
    pinyinSource_ = columns.indexOf(NamePinyinColumn);
    FieldsRead();
}

// Reads the columns again unless the database name and schema version match those of the last
// read. A dialect without a version query leaves the version invalid, and then the columns are
// read on every open.
void ContactListModel::ReadFieldsUnlessSame()
{
    // Another window or another computer may have added a column since the last open: the
    // schema version says so without reading the columns.
    const QString versionSql = common_->Dialect().SchemaVersion();
    QVariant version;
    if (!versionSql.isEmpty()) {
        QSqlQuery query = common_->ExecSql(versionSql);
        // The version counts within one database file.
        if (query.next())
            version = QStringList{common_->Database().databaseName(), query.value(0).toString()};
    }
    if (version.isValid() && version == columnsVersion_ && !fields_.isEmpty())
        return;
    // The version was taken before the columns. A column added between the two steps leaves an
    // older version stored, so the next open reads once more instead of missing it.
    SetColumns(ReadContactTableColumns(*common_));
    columnsVersion_ = version;
}

void ContactListModel::Close()
{
    if (!IsOpen())
        return;
    beginResetModel();
    common_ = nullptr;
    count_ = 0;
    pages_.clear();
    endResetModel();
    // Announced after the reset has ended, so that listeners find the model already empty.
    SetCurrentRow(-1);
}

void ContactListModel::Refresh()
{
    if (IsOpen())
        Reread(false, currentRow_);
}

// Every path through here closes the reset it began, also on failure, where the model is closed
// and the exception passed on. The current row is kept by number, not by contact, and held within
// the new count: row 7 of a list that shrinks to 5 rows becomes row 4, and an empty list gives -1.
void ContactListModel::Reread(bool withFields, int currentRow)
{
    const int before = count_;
    beginResetModel();
    // Cleared before the count is read, because ReadCount may already put the new first page into
    // the cache.
    pages_.clear();
    try {
        // The columns come first: reading them drops sort keys whose column is gone, and the count
        // may run the sorted query and needs the position of the key column.
        if (withFields)
            ReadFieldsUnlessSame();
        ReadLookups();
        ReadCount();
    } catch (...) {
        common_ = nullptr;
        count_ = 0;
        endResetModel();
        SetCurrentRow(-1);
        throw;
    }
    if (count_ > 0 && count_ < before) {
        // A view told of fewer rows than before checks each row it keeps (a million to a group
        // of them: a hundred thousand checks in each grid); told of none first, it lays the rows
        // out anew at once.
        const int count = count_;
        count_ = 0;
        endResetModel();
        beginResetModel();
        count_ = count;
    }
    endResetModel();
    // The row may hold another contact now: it is announced even when its number stays.
    currentRow_ = count_ == 0 ? -1 : qBound(0, currentRow, count_ - 1);
    emit CurrentRowChanged(currentRow_);
}

void ContactListModel::ReadCount()
{
    // In this mode the first page and the count come from the same reading, so the view's first
    // request for rows needs no further query.
    if (counting_ == Counting::AfterFirstPage) {
        ReadCountAfterFirstPage();
        return;
    }
    QSqlQuery query = ForwardQuery(*common_, QStringLiteral("select count(*) from addrbook\n") + ContactCountFilter(filter_));
    count_ = query.next() ? query.value(0).toInt() : 0;
}

void ContactListModel::ReadCountAfterFirstPage()
{
    const QVector<StoredRow> rows = sortOrder_.IsEmpty() ? ReadFirstMatchesInKeyOrder() : ReadFirstMatchesSorted();
    pages_.insert(0, rows);
    ++pagesRead_;
}

// A first page that is not full holds all matches, so its size is the count and no second query
// runs. Otherwise the count is the page plus the rows with a greater key than its last one, which
// holds only while the order is the ascending key.
QVector<ContactListModel::StoredRow> ContactListModel::ReadFirstMatchesInKeyOrder()
{
    // The page's scan stops at its last row; the rows after it are counted from there.
    const QVector<StoredRow> rows = ReadRows(0);
    count_ = int(rows.size());
    if (count_ == PageSize) {
        // The filter must already contain a where clause, since the key condition is joined to it
        // with "and".
        const QString sql = QStringLiteral("select count(*) from addrbook\n") + filter_ + QStringLiteral(" and 编号>?");
        QSqlQuery query = ForwardQuery(*common_, sql, {rows.last().value(keySource_)});
        count_ += query.next() ? query.value(0).toInt() : 0;
    }
    return rows;
}

QVector<ContactListModel::StoredRow> ContactListModel::ReadFirstMatchesSorted()
{
    // A sort sees every match before it hands out its first: the matches come once, as keys
    // alone (the sort then moves the least), the first page's kept and the rest counted.
    QSqlQuery query = ForwardQuery(*common_, QStringLiteral("select 编号 from addrbook\n") + filter_ + Order());
    QList<qint64> keys;
    int count = 0;
    while (query.next()) {
        // Only the keys of the first page are kept, but the loop runs to the end because it also
        // yields the count.
        if (count < PageSize)
            keys << query.value(0).toLongLong();
        ++count;
    }
    count_ = count;
    // An ODBC connection runs one statement at a time.
    query.finish();
    return ReadRowsOfKeys(keys);
}

// The database may return the rows of an "in" list in any order, so they are gathered by key and
// put back in the order of the keys. With keys 5, 9, 7 and contact 9 deleted meanwhile, the result
// is row 5, row 7 and one empty row.
QVector<ContactListModel::StoredRow> ContactListModel::ReadRowsOfKeys(const QList<qint64> &keys) const
{
    // An empty "in ()" list is not valid SQL in every database.
    if (keys.isEmpty())
        return {};
    QSqlQuery query = ForwardQuery(
        *common_, QStringLiteral("select * from addrbook where 编号 in (") + SqlLiteral::NumberList(keys) + QLatin1Char(')'));
    const int columns = query.record().count();
    QHash<qint64, StoredRow> byKey;
    while (query.next())
        byKey.insert(query.value(keySource_).toLongLong(), RowValues(query, columns));
    QVector<StoredRow> rows;
    for (const qint64 key : keys) {
        const auto row = byKey.constFind(key);
        if (row != byKey.cend())
            rows << *row;
    }
    // Rows deleted since their keys were read leave the page's last rows empty, as in ReadPage.
    rows.resize(keys.size());
    return rows;
}

// Both small tables are held in memory, so the page queries need no join and names are found by
// number. A renamed group or type shows up after the next Reread.
void ContactListModel::ReadLookups()
{
    groupNames_.clear();
    numberTypes_.clear();
    QSqlQuery groups = common_->ExecSql(QStringLiteral("select 编号, 分组名称 from addrbookgroup"));
    while (groups.next())
        groupNames_.insert(groups.value(0).toInt(), groups.value(1).toString());
    QSqlQuery types = common_->ExecSql(QStringLiteral("select 编号, 号码类型 from NumType"));
    while (types.next())
        numberTypes_.insert(types.value(0).toInt(), types.value(1).toString());
}

// Values are stored by column position alone, so the query must select all columns in the order of
// the table.
ContactListModel::StoredRow ContactListModel::RowValues(const QSqlQuery &query, int columns)
{
    StoredRow values(columns);
    for (int column = 0; column < columns; ++column)
        values[column] = query.value(column);
    return values;
}

QVector<ContactListModel::StoredRow> ContactListModel::ReadRows(int first) const
{
    QSqlQuery query = ForwardQuery(
        *common_, common_->Dialect().SelectPage(first, PageSize, QStringLiteral("* from addrbook\n") + filter_ + Order()));
    // The values alone: a record of each row would copy the columns' names and types too.
    const int columns = query.record().count();
    QVector<StoredRow> rows;
    while (query.next())
        rows << RowValues(query, columns);
    return rows;
}

// Fills the cache from const methods, as views read through data(). If PageSize were 100 and the
// count 250, page 2 would start at row 200 and be cut or filled up to 50 rows.
void ContactListModel::ReadPage(int page) const
{
    const int first = page * PageSize;
    QVector<StoredRow> rows = ReadRows(first);
    // Rows deleted since the count leave the page's last rows empty; rows added are not shown.
    rows.resize(qMin(PageSize, count_ - first));
    pages_.insert(page, rows);
    ++pagesRead_;
}

// Null means the row is out of range, could not be read or was deleted since the count. The
// pointer leads into the cached page, so it must not be kept across a reread. A page that failed
// is not cached, and the next request tries it again.
const ContactListModel::StoredRow *ContactListModel::Row(int row) const
{
    if (!IsOpen() || row < 0 || row >= count_)
        return nullptr;
    const int page = row / PageSize;
    auto read = pages_.constFind(page);
    if (read == pages_.cend()) {
        try {
            ReadPage(page);
        } catch (const SqlError &) {
            // A connection lost since the count was read: the cells stay empty.
            return nullptr;
        }
        read = pages_.constFind(page);
    }
    // This index is in range because each cached page is sized to the rows the count promises for
    // it, with empty rows where contacts are gone.
    const StoredRow &values = read->at(row % PageSize);
    return values.isEmpty() ? nullptr : &values;
}

QVariant ContactListModel::Shown(int row, const ContactField &field) const
{
    return Shown(Row(row), field);
}

// Stored columns come straight from the row; the two lookup columns are resolved from the number
// beside them. A contact without a number type shows nothing, and a number unknown to the lookup
// table gives an empty text.
QVariant ContactListModel::Shown(const StoredRow *values, const ContactField &field) const
{
    if (!values)
        return QVariant();
    if (field.kind == ContactField::Data)
        return values->value(field.source);
    if (field.name == GroupNameField)
        return groupNames_.value(values->value(groupIdSource_).toInt());
    const QVariant typeId = values->value(numberTypeIdSource_);
    return typeId.isNull() ? QVariant() : QVariant(numberTypes_.value(typeId.toInt()));
}

// Gives the place in fields_, which is the view's column, not the place in a stored row. The
// lookup columns shift the two apart: if 分组编号 is column 3 of the table, 分组名称 takes field 3 and
// 分组编号 becomes field 4. Use the field's source to reach into a row.
int ContactListModel::FieldIndex(const QString &name) const
{
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ContactListModel::Value(int row, const QString &field) const
{
    const int column = FieldIndex(field);
    return column < 0 ? QVariant() : Shown(row, fields_[column]);
}

// A copy of the table's columns filled with the cached values; a record without fields when the
// row cannot be given.
QSqlRecord ContactListModel::Record(int row) const
{
    const StoredRow *values = Row(row);
    if (!values)
        return QSqlRecord();
    QSqlRecord record = columns_;
    for (int column = 0; column < qMin(record.count(), int(values->size())); ++column)
        record.setValue(column, values->at(column));
    return record;
}

int ContactListModel::KeyAt(int row) const
{
    const StoredRow *values = Row(row);
    return values ? values->value(keySource_).toInt() : 0;
}

// Searches the cached pages only and never queries, so -1 means "not read yet" as well as "not
// there". Empty rows are skipped, as they would otherwise match key 0.
int ContactListModel::ReadRowOfKey(int key) const
{
    for (auto page = pages_.cbegin(); page != pages_.cend(); ++page) {
        for (int i = 0; i < page->size(); ++i) {
            if (!page->at(i).isEmpty() && page->at(i).value(keySource_).toInt() == key)
                return page.key() * PageSize + i;
        }
    }
    return -1;
}

// Tries the cache first, then lets the database number the matches in the list's own order and
// filter. row_number counts from 1, hence the minus one. A contact outside the filter and a failed
// query both give -1.
int ContactListModel::RowOfKey(int key) const
{
    const int read = ReadRowOfKey(key);
    if (read >= 0 || !IsOpen())
        return read;
    try {
        QSqlQuery query = common_->ExecSql(QStringLiteral("select n from (select 编号, row_number() over (") + Order()
                                               + QStringLiteral(") as n from addrbook\n") + filter_
                                               + QStringLiteral(") v where 编号=?"),
                                           {key});
        return query.next() ? query.value(0).toInt() - 1 : -1;
    } catch (const SqlError &) {
        return -1;
    }
}

// Rereads one contact in place, without a model reset. Neither filter nor sort is applied again,
// so the row stays where it is until the next Refresh; a deleted contact leaves an empty row and
// the count unchanged. A failing query throws to the caller.
void ContactListModel::RefreshContact(int key)
{
    const int row = ReadRowOfKey(key);
    if (!IsOpen() || row < 0)
        return;
    const auto page = pages_.find(row / PageSize);
    if (page == pages_.end())
        return; // read when a view asks for it
    QSqlQuery query = common_->ExecSql(QStringLiteral("select * from addrbook where 编号=?"), {key});
    const int columns = query.record().count();
    (*page)[row % PageSize] = query.next() ? RowValues(query, columns) : StoredRow();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Silent when the number stays the same; Reread sends the signal itself because the contact behind
// the number may have changed.
void ContactListModel::SetCurrentRow(int row)
{
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit CurrentRowChanged(row);
}

// Writes one stored column to the database and, only when that worked, to the cache. Lookup
// columns and rows that cannot be read are refused without a message; an SqlError is reported
// through EditError. All three give false.
bool ContactListModel::SetValue(int row, const QString &field, const QVariant &value)
{
    const int column = FieldIndex(field);
    const StoredRow *values = Row(row);
    if (column < 0 || !values || fields_[column].kind != ContactField::Data)
        return false;
    const QVariant before = values->value(fields_[column].source);
    const QVariant key = values->value(keySource_);
    // The stored initials follow the name.
    const bool keepsPinyin = fields_[column].name == NameField && pinyinSource_ >= 0;
    try {
        // Called before the update with the old and the new value. An SqlError thrown in it ends
        // up in the same catch, so the contact is then not changed.
        if (BeforePost)
            BeforePost(row, fields_[column].name, before, value);
        // The name is quoted by the dialect because columns can be user-defined; the value itself
        // is always bound.
        QString assignments = common_->Dialect().Identifier(fields_[column].name) + QStringLiteral("=?");
        QVariantList values{value};
        if (keepsPinyin) {
            assignments += QStringLiteral(", ") + NamePinyinColumn + QStringLiteral("=?");
            values << NamePinyin(value);
        }
        values << key;
        common_->ExecSql(QStringLiteral("update addrbook set ") + assignments + QStringLiteral(" where 编号=?"), values);
    } catch (const SqlError &error) {
        if (EditError)
            EditError(error.Text());
        return false;
    }
    // Row has read this page above, so the entry exists. The cached row is patched instead of read
    // again, so an edit in a sorted column does not move the row until the next Refresh.
    StoredRow &stored = pages_[row / PageSize][row % PageSize];
    if (fields_[column].source < stored.size())
        stored[fields_[column].source] = value;
    if (keepsPinyin && pinyinSource_ < stored.size())
        stored[pinyinSource_] = NamePinyin(value);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    return true;
}

// Only 1 counts as marked, so an empty mark becomes 1. Returns the mark now stored, or -1 when the
// row is missing or the update failed.
int ContactListModel::ToggleMark(int row)
{
    if (!Row(row))
        return -1;
    const int mark = Value(row, MarkField).toInt() == 1 ? 0 : 1;
    return SetValue(row, MarkField, mark) ? mark : -1;
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows; Qt expects 0 for any valid parent.
    return parent.isValid() ? 0 : count_;
}

int ContactListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= fields_.size())
        return QVariant();
    return CellData(Row(index.row()), index, role);
}

// Looks the row up once for all roles of a cell. Each role is set or cleared, since the caller's
// span may still hold data of another cell.
void ContactListModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    const bool valid = index.isValid() && index.column() < fields_.size();
    const StoredRow *values = valid ? Row(index.row()) : nullptr;
    for (QModelRoleData &roleData : roleDataSpan) {
        if (valid)
            roleData.setData(CellData(values, index, roleData.role()));
        else
            roleData.clearData();
    }
}

// A yes/no column answers with a check state and no text, the others the other way round. Without
// a row the text is empty, the box unchecked and the background the plain stripe.
QVariant ContactListModel::CellData(const StoredRow *values, const QModelIndex &index, int role) const
{
    const ContactField &field = fields_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return field.boolean ? QVariant() : QVariant(DisplayText(Shown(values, field)));
    case Qt::CheckStateRole:
        if (!field.boolean)
            return QVariant();
        return Shown(values, field).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        if (index.column() == 0)
            return QColor(0xDF, 0xDF, 0xDF);
        return ContactRowColor(values && colorSource_ >= 0 ? values->value(colorSource_) : QVariant(), index.row());
    default: return QVariant();
    }
}

bool ContactListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const ContactField &field = fields_[index.column()];
    // The mark is left out here because it changes through ToggleMark. Qt's checked state is 2, so
    // it is turned into the stored 1 or 0.
    if (role == Qt::CheckStateRole && field.boolean && field.name != MarkField)
        return SetValue(index.row(), field.name, value.toInt() == Qt::Checked ? 1 : 0);
    if (role != Qt::EditRole || field.boolean)
        return false;
    const QString text = value.toString();
    // Leaving the editor without a change counts as success but writes nothing, so BeforePost is
    // not called either.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    // A cleared cell is stored as null, not as an empty text.
    return SetValue(index.row(), field.name, text.isEmpty() ? QVariant() : QVariant(text));
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const ContactField &field = fields_[index.column()];
    // The mark changes by click and key only; the key and the looked-up names never in place.
    if (field.kind == ContactField::Lookup || field.name == MarkField || field.name == KeyField)
        return flags;
    // Matches setData: a yes/no cell takes a check state and offers no text editor.
    return flags | (field.boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= fields_.size())
        return QVariant();
    // With several sort columns each title shows its direction and place.
    const QList<ContactSortOrder::Key> &keys = sortOrder_.Keys();
    // Places count from 1, and 0 means the column is not sorted. As second of two keys,
    // descending, 姓名 is titled "姓名 ▼2"; with a single key the title stays plain.
    const int place = keys.size() > 1 ? sortOrder_.PlaceOf(fields_[section].name) : 0;
    if (place == 0)
        return fields_[section].label;
    return fields_[section].label + (keys[place - 1].ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼"))
        + QString::number(place);
}

// Qt's entry for sorting by one column. The sort is cleared first so that the result does not
// depend on earlier clicks; a second click on the same column then turns it to descending.
void ContactListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= fields_.size() || fields_[column].kind != ContactField::Data || !IsOpen())
        return;
    sortOrder_.Clear();
    sortOrder_.Click(fields_[column].name, false);
    if (order == Qt::DescendingOrder)
        sortOrder_.Click(fields_[column].name, true);
    ReadSorted();
}

void ContactListModel::SortBy(int column, bool addToSort)
{
    // Lookup columns cannot be sorted, as their names are not columns of the table the query
    // orders.
    if (column < 0 || column >= fields_.size() || fields_[column].kind != ContactField::Data || !IsOpen())
        return;
    sortOrder_.Click(fields_[column].name, addToSort);
    ReadSorted();
}

// When the sorted query fails, Reread has already closed the model; the sort is dropped and the
// error goes to LoadError instead of the view. The headers are announced in both cases, because
// their arrows depend on the sort.
void ContactListModel::ReadSorted()
{
    try {
        Refresh();
    } catch (const SqlError &error) {
        // The next load must not fail the same way.
        sortOrder_.Clear();
        if (LoadError)
            LoadError(error.Text());
    }
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

// Follows each change of the columns. Sort keys whose column no longer exists are removed, as
// ordering by them would make every page query fail.
void ContactListModel::FieldsRead()
{
    const int color = FieldIndex(QStringLiteral("Color"));
    colorSource_ = color < 0 ? -1 : fields_[color].source;
    QStringList stored;
    for (const ContactField &field : fields_) {
        if (field.kind == ContactField::Data)
            stored << field.name;
    }
    sortOrder_.KeepColumns(stored);
}

bool LogsInlineEdit(const QString &field, bool contactEditorOpen)
{
    return field != MarkField && !contactEditorOpen;
}

QColor ContactRowColor(const QVariant &storedColor, int row)
{
    if (!storedColor.isNull() && storedColor.toLongLong() != White) {
        const qint64 rgb = storedColor.toLongLong();
        // The stored number holds red in its lowest byte, then green, then blue: 255 is pure red,
        // and 0x0080FF gives red 255, green 128, blue 0.
        return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    }
    // Record numbers count from 1: the first row is odd and white.
    return row % 2 == 0 ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE);
}

QSqlRecord ReadContactTableColumns(TCommon &common)
{
    // The condition matches no row, so only the column names and types are fetched.
    return common.ExecSql(QStringLiteral("select * from addrbook where 1=0")).record();
}

QList<ContactField> ReadContactFields(TCommon &common)
{
    return ContactFieldsOf(ReadContactTableColumns(common));
}

// Lists the table's columns in their order and adds the two lookup columns: the group name just
// before its number, the number type just after. Lookup fields have source -1, since no stored
// value belongs to them.
QList<ContactField> ContactFieldsOf(const QSqlRecord &record)
{
    QList<ContactField> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (name == GroupIdField)
            fields << ContactField{GroupNameField, GroupNameField, ContactField::Lookup, false, 100, -1, false};
        // Whether a column becomes a check box depends on the type the driver reports, not on its
        // name.
        ContactField field{name, name, ContactField::Data, IsHiddenColumn(name), 0, i,
                           record.field(i).metaType().id() == QMetaType::Bool};
        // Only the title changes; the name stays that of the column, which FieldIndex and the SQL
        // rely on.
        if (name.compare(QStringLiteral("Color"), Qt::CaseInsensitive) == 0)
            field.label = QStringLiteral("显示颜色");
        fields << field;
        if (name == NumberTypeIdField)
            fields << ContactField{NumberTypeField, NumberTypeField, ContactField::Lookup, false, 70, -1, false};
    }
    return fields;
}

QStringList VisibleFieldLabels(const QList<ContactField> &fields)
{
    QStringList labels;
    for (const ContactField &field : fields) {
        if (!field.hidden)
            labels << field.label;
    }
    return labels;
}
