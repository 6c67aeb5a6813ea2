#pragma once
// The contact list's dataset (ADOQuery1): the rows of "select * from addrbook" and a filter, as
// a model that reads the count of the view at open and the rows a page at a time, in the view's
// order, when a view asks for them, so a million contacts show without reading them all. A page
// keeps each row's values alone; the columns' names and types are kept once. The two looked-up
// columns 分组名称 and 号码类型 are computed from caches read at each open. Edits write one
// column of one row on the server.

#include "contacts/ContactSortOrder.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVector>

#include <functional>

class QSqlQuery;
class TCommon;

struct ContactField
{
    enum Kind { Data, Lookup };
    QString name;  // column name, or the computed column's name
    QString label; // display label
    Kind kind = Data;
    bool hidden = false;
    int width = 0;    // design width in pixels; 0 = the grid's default
    int source = -1;  // column of the stored row; -1 for a lookup
    bool boolean = false;
};

class ContactListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 128;

    // How a view's count is read. Alone: a count of its own, which an index answers without
    // reading the rows (all contacts, a group). AfterFirstPage, for a filter that tests every row
    // (a search): the count comes from the statement that reads the first page. In the table's
    // own order the page's scan stops at its last row and the rows after it are counted; in a
    // sort's order, which sees every match before its first row, the keys of all matches are read
    // and counted and the first page's rows then read by key. So the table is read once, where a
    // count and then a page would each read most of it. (The page's statement could carry the
    // count as "count(*) over ()", but SQLite keeps every row it counts for that: sixteen times a
    // scan when most rows match.)
    enum class Counting { Alone, AfterFirstPage };

    explicit ContactListModel(QObject *parent = nullptr);

    // Reads the count of "select * from addrbook" + filter, the fields (kept from the last open
    // while the database's schema version stays the same) and the look-up caches; the rows come a
    // page at a time in the grid's sort order. Throws SqlError; the model is then closed.
    void Open(TCommon &common, const QString &filter, Counting counting = Counting::Alone);
    // Reads the fields alone, so a closed dataset shows its columns. Throws SqlError.
    void ReadFields(TCommon &common);
    void Close();
    bool IsOpen() const { return common_ != nullptr; }
    // The same filter and order again, the row pages read anew. Throws SqlError.
    void Refresh();
    const QString &Filter() const { return filter_; }
    // The view's "order by" clause (the grid's sort, then the key).
    QString Order() const;

    int RecordCount() const { return count_; }
    const QList<ContactField> &Fields() const { return fields_; }
    // Column of the field; -1 when there is none.
    int FieldIndex(const QString &name) const;
    QVariant Value(int row, const QString &field) const;
    // The stored columns of the row.
    QSqlRecord Record(int row) const;
    // Key of the row; 0 when there is none. Reads the row's page when it was not read.
    int KeyAt(int row) const;
    // Row of the contact in the view; -1 when it is not there. Asks the database when the
    // contact is not on a page read.
    int RowOfKey(int key) const;
    // Reads the contact's row anew after another window stored it. Throws SqlError.
    void RefreshContact(int key);
    // Pages read since the last open (for measuring and tests).
    int PagesRead() const { return pagesRead_; }

    // The row other windows act on (the dataset's current record); -1 for none.
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row);

    // Writes one stored column of the row; false after a refusal, which EditError has reported.
    bool SetValue(int row, const QString &field, const QVariant &value);
    // Flips the row's mark (a null mark counts as unmarked); the new mark, or -1 when it failed.
    int ToggleMark(int row);

    // Runs before an edit of an existing row is written.
    std::function<void(int row, const QString &field, const QVariant &before, const QVariant &after)> BeforePost;
    // The database refused an edit.
    std::function<void(const QString &error)> EditError;
    // A sort could not read the view again; the dataset is closed.
    std::function<void(const QString &error)> LoadError;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // All the roles a delegate asks of a cell from one look-up of its row.
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A title click: by that column alone, or added to the sort with the modifier key.
    void SortBy(int column, bool addToSort);
    const ContactSortOrder &SortOrder() const { return sortOrder_; }

signals:
    void CurrentRowChanged(int row);

private:
    // Reads the count (and the fields when asked) anew; closes the model and rethrows on failure.
    void Reread(bool withFields, int currentRow);
    void ReadCount();
    // The first page and the count of the view's rows, the table read once for both.
    void ReadCountAfterFirstPage();
    // Reads the view again in the sort order; a failure closes the model and drops the sort.
    void ReadSorted();
    // After the fields were read: the sort keeps only columns they still have, the row colour's
    // column is found again.
    void FieldsRead();
    void ReadLookups();
    // Row of the contact on a page read; -1 when it is on none.
    int ReadRowOfKey(int key) const;
    // The stored values of one row, in the order of the table's columns.
    using StoredRow = QVector<QVariant>;
    // The first columns of the query's current row.
    static StoredRow RowValues(const QSqlQuery &query, int columns);
    // Reads the table's columns and the fields over them; not when the schema version read before
    // is still the database's.
    void ReadFieldsUnlessSame();
    void SetColumns(const QSqlRecord &columns);
    const StoredRow *Row(int row) const;
    void ReadPage(int page) const;
    // The rows of the view from the first on, at most PageSize; fewer when the view ends.
    QVector<StoredRow> ReadRows(int first) const;
    // In the table's own order: the first page, then the count of the rows after its last.
    QVector<StoredRow> ReadFirstMatchesInKeyOrder();
    // In a sort's order: the keys of every match read once, counted, the first page's rows
    // read by their keys.
    QVector<StoredRow> ReadFirstMatchesSorted();
    // The rows of the keys in the keys' order; a key without a row leaves an empty row at the end.
    QVector<StoredRow> ReadRowsOfKeys(const QList<qint64> &keys) const;
    QVariant Shown(int row, const ContactField &field) const;
    QVariant Shown(const StoredRow *values, const ContactField &field) const;
    QVariant CellData(const StoredRow *values, const QModelIndex &index, int role) const;

    TCommon *common_ = nullptr;
    QString filter_;
    Counting counting_ = Counting::Alone;
    ContactSortOrder sortOrder_;
    int count_ = 0;
    QList<ContactField> fields_;
    // The table's columns as the fields were read, and the schema version they were read at
    // (invalid when unknown).
    QSqlRecord columns_;
    QVariant columnsVersion_;
    // Stored columns the model itself reads; -1 when there is none.
    int colorSource_ = -1;
    int keySource_ = -1;
    int groupIdSource_ = -1;
    int numberTypeIdSource_ = -1;
    int pinyinSource_ = -1;
    QHash<int, QString> groupNames_;
    QHash<int, QString> numberTypes_;
    mutable QHash<int, QVector<StoredRow>> pages_;
    mutable int pagesRead_ = 0;
    int currentRow_ = -1;
};

// The dataset's fields over the table's columns as they are now. Throws SqlError.
QList<ContactField> ReadContactFields(TCommon &common);
// The table's columns as they are now (names and types). Throws SqlError.
QSqlRecord ReadContactTableColumns(TCommon &common);
// The dataset's fields over those columns.
QList<ContactField> ContactFieldsOf(const QSqlRecord &columns);
// Labels of the fields the grid can show, in field order.
QStringList VisibleFieldLabels(const QList<ContactField> &fields);

// Whether an edit typed into the grid goes to the contact change log: not a change of the mark,
// and not while the contact editor is open (it logs its own saves).
bool LogsInlineEdit(const QString &field, bool contactEditorOpen);
// Background of a row: its own colour (a Windows RGB value), else white and light grey by turns.
QColor ContactRowColor(const QVariant &storedColor, int row);
