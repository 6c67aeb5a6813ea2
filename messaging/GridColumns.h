#pragma once
// The grids of the messaging windows: a dataset shown with only the listed fields, in list
// order, under their captions and with stored values turned into what the user reads (ticks,
// names, dates); a click on a title sorts every row. Keys and bookkeeping fields are never
// columns of the grid, so no reload, sort or new query can bring them back.

#include <QIcon>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>

#include <functional>

class QTableView;
class SqlDataSet;

struct GridColumn
{
    QString field;
    QString caption;
    int width = 0; // 0: the grid's own
    // The shown text of a stored value; unset: the value itself, dates in the program's format.
    std::function<QVariant(const QVariant &value)> text = {};
    // A picture for the stored value (a document mark); unset or a null icon: none.
    std::function<QIcon(const QVariant &value)> icon = {};
    // Money: shown with two decimals and every digit (CommonFormats::MoneyText); a sheet exported
    // from the grid gets the stored number.
    bool money = false;
    // A title click sorts the grid by the column.
    bool sortable = true;
};

// The column of a money field.
GridColumn MoneyColumn(const QString &field, const QString &caption, int width = 0);

class GridColumnsModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridColumnsModel(QList<GridColumn> columns = {}, QObject *parent = nullptr);

    void SetColumns(QList<GridColumn> columns);
    const QList<GridColumn> &Columns() const { return columns_; }
    // The grid column of a field; -1 when it is not shown.
    int ColumnOf(const QString &field) const;
    // The listed column of a field; null when it is not listed.
    const GridColumn *ColumnFor(const QString &field) const;
    // The field of a grid column; empty for none.
    QString FieldOf(int column) const;
    // The column of a field in the dataset, shown or not; -1 when the dataset has none.
    int SourceColumnOf(const QString &field) const;
    // The dataset row of a grid index; -1 for an invalid index.
    int SourceRow(const QModelIndex &index) const;
    // The grid index of a dataset row.
    QModelIndex IndexOfSourceRow(int sourceRow, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Over a page model (a list read a page at a time) the model sorts every row in the
    // database, the rows kept in its order here; over any other dataset the rows are sorted here.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    QString SourceField(int sourceColumn) const;
    int GridToSourceColumn(int column) const;

    QList<GridColumn> columns_;
};

// The name of a dataset column: the query's field name, else the title the source gives it.
QString DataSetFieldName(const QAbstractItemModel *source, int column);
// The dataset column of a field in any letter case (the backends spell some names otherwise:
// UserId, userId); -1 when the source has none.
int DataSetColumnOf(const QAbstractItemModel *source, const QString &field);
// What a cell of the column shows for the stored value: its text, dates in the program's format.
QVariant GridCellText(const GridColumn &column, const QVariant &value);
// The column's picture for the stored value; nothing when it has none.
QVariant GridCellIcon(const GridColumn &column, const QVariant &value);

// A width that shows the sample text whole in the grid's font (in bold for a column whose rows
// can be bold), and at least atLeast pixels: numbers and times are never cut.
int FittingWidth(const QTableView &grid, const QString &sample, int atLeast, bool bold = false);
// The height of a row that shows one line of the grid's font (or of its bold font) whole.
int OneLineRowHeight(const QTableView &grid, bool bold = false);
inline const QString PhoneNumberSample = QStringLiteral("13800000000");
// A fixed-line number with its area code and a hyphen (13 characters).
inline const QString LongPhoneNumberSample = QStringLiteral("0000-00000000");
// A window's size hint (laidOut, its layout's) with its grid wide enough for columns of the given
// total width, its frame, row header and a vertical scroll bar besides: the work area then opens
// the window with every column in view, as far as the area allows.
QSize SizeHintWithGrid(const QSize &laidOut, const QTableView &grid, int columnsWidth);
inline const QString DateTimeSample = QStringLiteral("2000-00-00 00:00:00");

// Puts the model into the grid, sortable by its titles (the dataset's order until a title is
// clicked), and lays the columns out in list order and width again after every reload.
void ShowGridColumns(QTableView &grid, GridColumnsModel &model);

// Keeps the grid's current row on the dataset's current record, across reloads and sorts, and
// moves the record with the grid. Call after ShowGridColumns.
void FollowCurrentRecord(QTableView &grid, GridColumnsModel &model, SqlDataSet &dataSet);
