#pragma once
// The base of the program's list windows: the filter texts joined into one query, loading with
// the status text, the failure and no-result messages, the count and "查询结果" labels, the query
// form, quick date filters, the administrator's user choice and owner column, delete with
// confirmation, hand-over to another user and the export hook. A window sets its object name
// (the query form keeps schemes under it) and its ListWindowSettings, then calls FormCreate.

#include "core/FeatureWindowRoles.h"
#include "core/ListQuery.h"
#include "core/ListSession.h"
#include "core/SearchCondition.h"

#include <QVariantList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;
class QToolBar;
class QAbstractItemModel;
class QModelIndex;

struct ListTable
{
    QString table;
    QString keyColumn;
};

// Writes all rows of the model to the file; the error text, empty on success.
using ListExporter = std::function<QString(const QAbstractItemModel &model, const QString &path)>;

// The .xlsx export of every column of the model (core/XlsxExport.h).
ListExporter XlsxListExporter();

class TListWindowBase;
// The columns the grid shows, in the order the user sees them.
QList<int> ShownGridColumns(const QTableView &grid);
// The .xlsx export of the window's grid as the user sees it: its shown columns, in its order,
// under its captions and with its cell texts; never the keys and stored fields it hides. The
// window may be under construction: its grid is read at the export.
ListExporter XlsxGridExporter(const TListWindowBase *window);

struct ListWindowSettings
{
    QString baseSelect;   // "select * from orders_v"
    QString defaultOrder; // appended when the query has no "order by"
    QString keyColumn;    // key of the listed rows
    QString ownerIdColumn = QStringLiteral("userId");
    QString ownerColumn;       // shown owner column, for the administrator only
    QStringList visibleUsers;  // the window's visible-user list (quoted); empty: own rows only
    QList<ListTable> deleteTables; // delete statements in order; none: no delete command
    bool deleteNeedsLogRight = true;
    QString handOverTable;     // empty: no hand-over command
    bool handOverRecordsPrevious = false; // sets fromUserId to the current user
    QString dateColumn;        // column of the quick filters; empty: no quick-filter bar
    QStringList quickFilterCaptions{QStringLiteral("查询当天记录"), QStringLiteral("查询本周记录"),
                                    QStringLiteral("查询本月记录")};
    bool reloadAfterFailedSearch = false;
    // A failed load keeps the search condition (the list shows its last rows until the next load).
    bool keepSearchAfterFailure = false;
    // Delete and hand-over only on the user's own rows (ownerIdColumn); the administrator on any.
    bool changesOwnRowsOnly = false;
    // Large lists: the count and the first page at open, further pages as the grid shows them
    // (SqlPageModel), each read by a statement of its own that ends with it, in defaultOrder
    // ("order by" and its terms) then keyColumn. The grid must sort through the model's sort(),
    // which reads the pages again in the column's order. Otherwise the list is read whole at
    // every load: no statement stays open to hold the shared database's other writers off.
    bool readRowsByPage = false;
    // With readRowsByPage: the keys of every row read at each load and sort and the pages read by
    // them (SqlPageModel::Paging::ByKey): every row listed once however others write, a page step
    // as cheap at the end of a million rows as at the start, whatever the order; a sort is a new
    // read of the list, and the count label follows it.
    bool readRowsByKey = false;
    // With readRowsByPage: after a sort the current and selected records are found again in the
    // new order (one statement over the list when they are not on its first page).
    bool keepRowsAcrossSort = true;
    QList<SearchField> searchFields;
    // Puts the query form's condition into the window's own (for example a sub-select).
    std::function<QString(const QString &condition)> wrapSearch;
    ListExporter exporter;     // unset: no export command
    QString exportTitle;
    QString exportFilter = QStringLiteral("Excel 文件(*.xlsx)");
    QString exportSuffix = QStringLiteral(".xlsx");
};

class TListWindowBase : public QWidget
{
    Q_OBJECT

public:
    TListWindowBase(ListSession &session, ListWindowSettings settings, QWidget *parent = nullptr);

    void FormCreate();
    void LoadRecords();
    void SearchClick();
    void RefreshClick();
    void UserChoiceChange(int index);
    void QuickFilterClick(QuickPeriod period);
    // All rows (dropping a search, only when one is set) or a quick-filter period.
    void ShowListPeriod(ListPeriod period);
    void DateRangeClick();
    void DeleteClick();
    void HandOverClick();
    void ExportClick();

    ListFilters &Filters() { return filters_; }
    // The search condition with values bound to its '?' placeholders, in order (what a user typed
    // never becomes SQL text). The values hold while the search stays this condition.
    void SetSearch(const QString &condition, const QVariantList &values);
    QSqlQueryModel *Model() const { return model_; }
    QTableView *Grid() const { return grid_; }
    QComboBox *UserChoice() const { return userChoice_; }
    // The user picked in the administrator's user choice; empty for "所有用户" or no choice.
    QString ChosenUserId() const;
    QLabel *CountLabel() const { return countLabel_; }
    QLabel *SearchResultLabel() const { return searchResultLabel_; }
    QAction *DeleteAction() const { return deleteAction_; }
    QAction *ExportAction() const { return exportAction_; }
    // Windows add their own commands here.
    QToolBar *ToolBar() const { return toolBar_; }
    // Keys of the selected rows with the current row, in row order.
    QStringList SelectedKeys() const;
    // The list's statement: every row of the current filters in the list's order (also the rows
    // a list reading by page has not read yet), sorted as the grid is.
    QString ListSelect() const;
    // The fields the query form offers (their captions can change with the list's columns).
    void SetSearchFields(const QList<SearchField> &fields);
    const QList<SearchField> &SearchFields() const { return settings_.searchFields; }
    // The selected rows may be deleted or handed over by the user (changesOwnRowsOnly); says why not.
    bool MayChangeSelectedRows();

protected:
    ListSession &Session() { return session_; }
    const ListWindowSettings &Settings() const { return settings_; }
    // Message and question boxes, captioned with the application title.
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    // Whether the file written may be replaced: asked when the save dialog chose another name.
    bool MayReplace(const QString &chosen, const QString &written);
    virtual QString ChooseExportFile();

private:
    void BuildControls();
    QString OpenList(const QStringList &conditions);
    // Runs the list's statement, binding the search's values when the search is in its conditions.
    bool RunListQuery(QSqlQuery &query, const QString &sql, const QStringList &conditions) const;
    // The search's values when the search is in the conditions, else none.
    QVariantList ValuesToBind(const QStringList &conditions) const;
    QString OpenPages(const QStringList &conditions);
    // The row of the window's query model behind an index of the grid; -1 for none.
    int ListRow(QModelIndex index) const;
    QList<int> SelectedListRows() const;
    // The grid's index of a row of the window's query model, in the grid's column; invalid when
    // the grid does not show it.
    QModelIndex GridIndex(int listRow, int gridColumn) const;
    // A sort of the pages reads them anew: the current and selected records are found again by
    // their keys, wherever the new order put them.
    void HoldRowsForSort();
    void ReselectRowsAfterSort();
    void ShowOwnerColumn();

    ListSession &session_;
    ListWindowSettings settings_;
    ListFilters filters_;
    QList<UserEntry> users_;
    QString boundSearch_;
    QVariantList searchValues_;

    QToolBar *toolBar_ = nullptr;
    QAction *deleteAction_ = nullptr;
    QAction *handOverAction_ = nullptr;
    QAction *exportAction_ = nullptr;
    QAction *userChoiceAction_ = nullptr;
    QComboBox *userChoice_ = nullptr;
    QWidget *quickFilterBar_ = nullptr;
    QDateEdit *fromDate_ = nullptr;
    QDateEdit *toDate_ = nullptr;
    QLabel *countLabel_ = nullptr;
    QLabel *searchResultLabel_ = nullptr;
    QTableView *grid_ = nullptr;
    QSqlQueryModel *model_ = nullptr;
    int rowTotal_ = 0;
    struct HeldRows
    {
        QVariant current; // key of the current row
        int column = 0;   // the grid's current column
        QVariantList selected;
        bool all = false;
    };
    HeldRows held_;
};
