/*
 * Shows selected dataset columns in a table view with captions, widths and formatted values.
 * GridColumnsModel sits between source model and view: it matches columns by field name, hides
 * those without a GridColumn, and turns raw values into text or icons. Columns therefore have two
 * numbers, the grid's and the source's, and rows may differ after a sort, so positions are
 * translated before they reach the dataset. ShowGridColumns attaches the model and must run before
 * FollowCurrentRecord, which connects to the view's selection model.
 */
#include "messaging/GridColumns.h"

#include "core/CommonDataSet.h"
#include "core/CommonFormats.h"
#include "core/SqlPageModel.h"
#include "core/XlsxExport.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>

#include <memory>
#include <utility>

GridColumnsModel::GridColumnsModel(QList<GridColumn> columns, QObject *parent)
    : QSortFilterProxyModel(parent), columns_(std::move(columns))
{
}

void GridColumnsModel::SetColumns(QList<GridColumn> columns)
{
    columns_ = std::move(columns);
    invalidateColumnsFilter();
    // Captions can change while the same columns stay shown, which the filter alone would not
    // announce. With no column shown there is no section to report.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString DataSetFieldName(const QAbstractItemModel *source, int column)
{
    // The query's record keeps the real field name, whereas headerData may return a title set on
    // the model.
    if (const auto *query = qobject_cast<const QSqlQueryModel *>(source))
        return query->record().fieldName(column);
    return source ? source->headerData(column, Qt::Horizontal).toString() : QString();
}

int DataSetColumnOf(const QAbstractItemModel *source, const QString &field)
{
    // An empty field or a null source ends the loop at once and gives -1.
    for (int column = 0; source && !field.isEmpty() && column < source->columnCount(); ++column)
        if (DataSetFieldName(source, column).compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

GridColumn MoneyColumn(const QString &field, const QString &caption, int width)
{
    GridColumn column{field, caption, width};
    column.money = true;
    return column;
}

QVariant GridCellText(const GridColumn &column, const QVariant &value)
{
    // The first rule that applies wins: the column's own text function, then money, then date and
    // time. Other values pass through with their type kept.
    if (column.text)
        return column.text(value);
    if (column.money)
        return CommonFormats::MoneyText(value);
    if (value.typeId() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    return value;
}

QVariant GridCellIcon(const GridColumn &column, const QVariant &value)
{
    const QIcon icon = column.icon ? column.icon(value) : QIcon();
    return icon.isNull() ? QVariant() : QVariant(icon);
}

QString GridColumnsModel::SourceField(int sourceColumn) const
{
    return DataSetFieldName(sourceModel(), sourceColumn);
}

// The pointer refers into columns_, so it must not be kept across SetColumns.
const GridColumn *GridColumnsModel::ColumnFor(const QString &field) const
{
    // The backends spell some names in other letter cases (UserId, userId).
    for (const GridColumn &column : columns_)
        if (!field.isEmpty() && column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

bool GridColumnsModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return ColumnFor(SourceField(sourceColumn)) != nullptr;
}

int GridColumnsModel::SourceColumnOf(const QString &field) const
{
    return DataSetColumnOf(sourceModel(), field);
}

int GridColumnsModel::GridToSourceColumn(int column) const
{
    // The grid keeps the shown columns in the dataset's order.
    int shown = -1;
    // Counts accepted source columns: with Id hidden and Name and Time shown, grid column 1 passes
    // over Id, counts Name as 0 and stops at Time, source column 2.
    for (int source = 0; sourceModel() && source < sourceModel()->columnCount(); ++source)
        if (filterAcceptsColumn(source, QModelIndex()) && ++shown == column)
            return source;
    return -1;
}

int GridColumnsModel::ColumnOf(const QString &field) const
{
    for (int column = 0; column < columnCount(); ++column)
        if (FieldOf(column).compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString GridColumnsModel::FieldOf(int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    return SourceField(GridToSourceColumn(column));
}

void GridColumnsModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 means unsorted and goes on; a column marked as not sortable leaves the order
    // unchanged.
    if (const GridColumn *shown = column < 0 ? nullptr : ColumnFor(FieldOf(column)); shown && !shown->sortable)
        return;
    // A page model holds a few pages of its rows: it sorts them all in the database.
    if (auto *pages = qobject_cast<SqlPageModel *>(sourceModel())) {
        // The page model needs the source's column number, and the proxy adds no order of its own
        // here.
        pages->sort(column < 0 ? -1 : GridToSourceColumn(column), order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

int GridColumnsModel::SourceRow(const QModelIndex &index) const
{
    // Maps back through the proxy's sort, so the row is the dataset's and not the one on screen.
    return index.isValid() ? mapToSource(index).row() : -1;
}

QModelIndex GridColumnsModel::IndexOfSourceRow(int sourceRow, int column) const
{
    if (!sourceModel() || sourceRow < 0 || sourceRow >= sourceModel()->rowCount())
        return QModelIndex();
    const QModelIndex row = mapFromSource(sourceModel()->index(sourceRow, 0));
    return row.isValid() ? index(row.row(), column) : QModelIndex();
}

QVariant GridColumnsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DecorationRole && index.isValid()) {
        const GridColumn *column = ColumnFor(SourceField(mapToSource(index).column()));
        // The icon function gets the raw value, not the formatted text.
        if (column && column->icon)
            return GridCellIcon(*column, QSortFilterProxyModel::data(index, Qt::DisplayRole));
    }
    if (role == XlsxExport::SheetValueRole && index.isValid()) {
        const GridColumn *column = ColumnFor(SourceField(mapToSource(index).column()));
        // Money is handed over as the raw value for this role; other columns answer with an empty
        // QVariant.
        return column && column->money ? QSortFilterProxyModel::data(index, Qt::DisplayRole) : QVariant();
    }
    const QVariant value = QSortFilterProxyModel::data(index, role);
    if (role != Qt::DisplayRole || !index.isValid())
        return value;
    // Formatting happens on display only, so a sort in the base class still compares the source's
    // raw values.
    const GridColumn *column = ColumnFor(SourceField(mapToSource(index).column()));
    return column ? GridCellText(*column, value) : GridCellText({}, value);
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered as shown, also after a sort.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QSortFilterProxyModel::headerData(section, orientation, role);
    const GridColumn *column = ColumnFor(FieldOf(section));
    return column ? column->caption : QVariant();
}

namespace {

QFontMetrics GridFontMetrics(const QTableView &grid, bool bold)
{
    QFont font = grid.font();
    font.setBold(bold);
    return QFontMetrics(font);
}

} // namespace

int FittingWidth(const QTableView &grid, const QString &sample, int atLeast, bool bold)
{
    // Pads the text by 16 pixels: a sample 100 wide with atLeast 90 gives 116.
    return qMax(atLeast, GridFontMetrics(grid, bold).horizontalAdvance(sample) + 16);
}

int OneLineRowHeight(const QTableView &grid, bool bold)
{
    // The cell's margins and the grid line.
    return GridFontMetrics(grid, bold).height() + 6;
}

QSize SizeHintWithGrid(const QSize &laidOut, const QTableView &grid, int columnsWidth)
{
    // isHidden is asked because isVisible is false for children of a window that is not yet shown.
    const int rowHeader = !grid.verticalHeader()->isHidden() ? grid.verticalHeader()->sizeHint().width() : 0;
    // Columns of 400, a row header of 30, a frame of 1 and a scroll bar of 16 need 448; against a
    // grid hint of 256 the width grows by 192. A grid that already fits adds nothing.
    const int needed = columnsWidth + rowHeader + 2 * grid.frameWidth()
                       + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    return {laidOut.width() + qMax(0, needed - grid.sizeHint().width()), laidOut.height()};
}

void ShowGridColumns(QTableView &grid, GridColumnsModel &model)
{
    // No sort until the user clicks a title: the dataset's own order stands.
    grid.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid.setModel(&model);
    // Enabling sorting sorts at once by the header's current mark, so the mark must be cleared
    // before this.
    grid.setSortingEnabled(true);
    const QPointer<QTableView> view(&grid);
    const QPointer<GridColumnsModel> columns(&model);
    // A click on the title of a column that does not sort leaves the sort and its mark as they were.
    QHeaderView *titles = grid.horizontalHeader();
    // The last accepted sort, held by a shared pointer because the handler outlives this call.
    auto sorted = std::make_shared<std::pair<int, Qt::SortOrder>>(-1, Qt::AscendingOrder);
    QObject::connect(titles, &QHeaderView::sortIndicatorChanged, &grid,
                     [titles, columns, sorted](int column, Qt::SortOrder order) {
                         const GridColumn *shown =
                             columns && column >= 0 ? columns->ColumnFor(columns->FieldOf(column)) : nullptr;
                         if (!shown || shown->sortable) {
                             *sorted = {column, order};
                             return;
                         }
                         // The header has already moved its mark to the clicked title. Putting it
                         // back would emit sortIndicatorChanged and sort again, so its signals are
                         // blocked meanwhile.
                         const QSignalBlocker blocker(titles);
                         titles->setSortIndicator(sorted->first, sorted->second);
                     });
    auto layOut = [view, columns] {
        if (!view || !columns)
            return;
        QHeaderView *header = view->horizontalHeader();
        int visual = 0;
        for (const GridColumn &column : columns->Columns()) {
            const int logical = columns->ColumnOf(column.field);
            if (logical < 0)
                continue;
            // Sections are placed from left to right in the order of the definitions, so each move
            // leaves the earlier ones in place. Fields the dataset lacks take no position.
            header->moveSection(header->visualIndex(logical), visual++);
            if (column.width > 0)
                view->setColumnWidth(logical, column.width);
        }
    };
    // A new query can change the columns, so order and widths are applied again.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &grid, layOut);
    QObject::connect(&model, &QAbstractItemModel::columnsInserted, &grid, layOut);
    QObject::connect(&model, &QAbstractItemModel::columnsRemoved, &grid, layOut);
    layOut();
}

void FollowCurrentRecord(QTableView &grid, GridColumnsModel &model, SqlDataSet &dataSet)
{
    const QPointer<QTableView> view(&grid);
    const QPointer<GridColumnsModel> columns(&model);
    const QPointer<SqlDataSet> records(&dataSet);
    auto toGrid = [view, columns, records] {
        if (!view || !columns || !records)
            return;
        const int recNo = records->RecNo();
        const QModelIndex current = view->currentIndex();
        // Record numbers start at 1 and source rows at 0: record 5 is source row 4. Doing nothing
        // when the grid already stands there keeps the two handlers from calling each other
        // endlessly.
        if (recNo <= 0 || (current.isValid() && columns->SourceRow(current) == recNo - 1))
            return;
        // Keeps the user's column when only the record moves, else takes the leftmost one as
        // shown. logicalIndex gives -1 without columns, hence the qMax below.
        const int column = current.isValid() ? current.column() : view->horizontalHeader()->logicalIndex(0);
        const QModelIndex target = columns->IndexOfSourceRow(recNo - 1, qMax(0, column));
        if (target.isValid())
            view->setCurrentIndex(target);
    };
    QObject::connect(&dataSet, &SqlDataSet::CurrentRecordChanged, &grid, toGrid);
    // A reset clears the view's current index, so it is set again from the record.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &grid, toGrid);
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                     [columns, records](const QModelIndex &current) {
                         if (!columns || !records)
                             return;
                         // The opposite direction, with the same test for a position already
                         // reached. An invalid index gives -1 and leaves the record alone.
                         const int row = columns->SourceRow(current);
                         if (row >= 0 && row + 1 != records->RecNo())
                             records->SetRecNo(row + 1);
                     });
    // Takes up the record that is already current, for which no signal will come.
    toGrid();
}
