/*
 * Runs a list window: it builds the tool bar, filters and grid, loads the rows and acts on the
 * selected ones. Clicks change one text in filters_ and call LoadRecords, which opens the list
 * through LoadList and OpenList and then brings the labels up to date. FormCreate has to follow
 * the constructor, since it sets the user filter and does the first load. The grid may show model_
 * through proxies, so grid indexes pass through ListRow before a record is read, and GridIndex
 * leads the other way.
 */
#include "core/ListWindow.h"

#include "core/MessageBoxes.h"

#include "core/SaveFileName.h"
#include "core/SearchForm.h"
#include "core/SqlPageModel.h"
#include "core/XlsxExport.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>
#include <utility>

ListExporter XlsxListExporter()
{
    return [](const QAbstractItemModel &model, const QString &path) { return XlsxExport::Write(model, path); };
}

// Gives the logical columns from left to right as the header shows them. With columns 0, 1, 2,
// where 2 was dragged to the front and 0 is hidden, the result is 2, 1.
QList<int> ShownGridColumns(const QTableView &grid)
{
    QList<int> columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

// Passes over the model it is handed and writes the grid's own, so captions and sorting of proxies
// reach the file. Grid and column order are read when the export runs; the window must therefore
// outlive the exporter.
ListExporter XlsxGridExporter(const TListWindowBase *window)
{
    return [window](const QAbstractItemModel &, const QString &path) {
        const QTableView &grid = *window->Grid();
        return XlsxExport::Write(*grid.model(), path, ShownGridColumns(grid));
    };
}

TListWindowBase::TListWindowBase(ListSession &session, ListWindowSettings settings, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , settings_(std::move(settings))
{
    BuildControls();
}

void TListWindowBase::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    deleteAction_ = toolBar_->addAction(QStringLiteral("删除(&D)"), this, &TListWindowBase::DeleteClick);
    toolBar_->addAction(QStringLiteral("查询(&S)"), this, &TListWindowBase::SearchClick);
    toolBar_->addAction(QStringLiteral("刷新(&R)"), this, &TListWindowBase::RefreshClick);
    handOverAction_ = toolBar_->addAction(QStringLiteral("流转"), this, &TListWindowBase::HandOverClick);
    exportAction_ = toolBar_->addAction(QStringLiteral("导出记录"), this, &TListWindowBase::ExportClick);
    userChoice_ = new QComboBox(this);
    userChoice_->setToolTip(QStringLiteral("用户选择"));
    userChoiceAction_ = toolBar_->addWidget(userChoice_);
    layout->addWidget(toolBar_);

    quickFilterBar_ = new QWidget(this);
    auto *quick = new QHBoxLayout(quickFilterBar_);
    quick->addWidget(new QLabel(QStringLiteral("快速查询"), quickFilterBar_));
    const QList<QuickPeriod> periods{QuickPeriod::Today, QuickPeriod::ThisWeek, QuickPeriod::ThisMonth};
    // Captions belong to the periods by position: two captions give buttons for today and this
    // week, and a fourth caption would be ignored.
    for (int i = 0; i < periods.size() && i < settings_.quickFilterCaptions.size(); ++i) {
        auto *button = new QPushButton(settings_.quickFilterCaptions.at(i), quickFilterBar_);
        const QuickPeriod period = periods.at(i);
        connect(button, &QPushButton::clicked, this, [this, period] { QuickFilterClick(period); });
        quick->addWidget(button);
    }
    fromDate_ = new QDateEdit(QDate::currentDate().addDays(-10), quickFilterBar_);
    toDate_ = new QDateEdit(QDate::currentDate(), quickFilterBar_);
    for (QDateEdit *edit : {fromDate_, toDate_}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    auto *range = new QPushButton(QStringLiteral("查询时间段记录"), quickFilterBar_);
    connect(range, &QPushButton::clicked, this, &TListWindowBase::DateRangeClick);
    quick->addWidget(new QLabel(QStringLiteral("从"), quickFilterBar_));
    quick->addWidget(fromDate_);
    quick->addWidget(new QLabel(QStringLiteral("至"), quickFilterBar_));
    quick->addWidget(toDate_);
    quick->addWidget(range);
    quick->addStretch();
    layout->addWidget(quickFilterBar_);

    auto *labels = new QHBoxLayout;
    countLabel_ = new QLabel(CountLabelText(0), this);
    searchResultLabel_ = new QLabel(ListMessage::SearchResult, this);
    searchResultLabel_->hide();
    labels->addWidget(countLabel_);
    labels->addWidget(searchResultLabel_);
    labels->addStretch();
    layout->addLayout(labels);

    // This choice fixes the class behind model_. OpenPages, ListSelect and ReselectRowsAfterSort
    // cast to SqlPageModel on the strength of it, so readRowsByPage must not change after
    // construction.
    if (settings_.readRowsByPage) {
        auto *pages = new SqlPageModel(this);
        connect(pages, &SqlPageModel::ReadFailed, this,
                [this](const QString &error) { Inform(ListMessage::LoadFailed + error); });
        // The two slots work as a pair: the first notes the rows by key while the old order
        // stands, the second finds them in the new one.
        if (settings_.keepRowsAcrossSort) {
            connect(pages, &SqlPageModel::SortAboutToChange, this, &TListWindowBase::HoldRowsForSort);
            connect(pages, &SqlPageModel::SortChanged, this, &TListWindowBase::ReselectRowsAfterSort);
        }
        // Rows read by key are counted anew after a sort, and the label follows the model.
        if (settings_.readRowsByKey) {
            connect(pages, &SqlPageModel::SortChanged, this, [this] {
                rowTotal_ = model_->rowCount();
                countLabel_->setText(CountLabelText(rowTotal_));
            });
        }
        model_ = pages;
    } else {
        model_ = new QSqlQueryModel(this);
    }
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid_, 1);
}

// Sets the window up for the logged-in user and loads the list. The user filter must stand before
// LoadRecords, or the first load would show rows of everyone.
void TListWindowBase::FormCreate()
{
    const bool admin = session_.IsAdmin();
    const QString ownRows = UserEqualsCondition(session_.CurrentUserId());
    // An empty list of visible users falls back to the user's own id, which also keeps an empty
    // "in()" out of the statement.
    const QString visibleRows =
        settings_.visibleUsers.isEmpty() ? ownRows : VisibleUsersCondition(settings_.visibleUsers);
    filters_.user = visibleRows;
    users_ = session_.Users();
    userChoiceAction_->setVisible(admin);
    if (admin) {
        // When FormCreate runs again the combo box is already connected, and filling it would
        // start a load for each change of index.
        const QSignalBlocker blocker(userChoice_);
        userChoice_->clear();
        userChoice_->addItem(ListMessage::AllUsers);
        // Entry 0 stands for all users, so user i sits at entry i + 1; the user at position 2 is
        // entry 3. The first match of the id, in any case of letters, is taken.
        int own = 0;
        for (int i = 0; i < users_.size(); ++i) {
            userChoice_->addItem(users_.at(i).userName);
            if (own == 0 && users_.at(i).userId.compare(session_.CurrentUserId(), Qt::CaseInsensitive) == 0)
                own = i + 1;
        }
        userChoice_->setCurrentIndex(own);
    }
    // Connected after the box is filled, and unique so that another FormCreate doesn't make one
    // choice load the list twice.
    connect(userChoice_, &QComboBox::currentIndexChanged, this, &TListWindowBase::UserChoiceChange,
            Qt::UniqueConnection);
    // Deleting needs tables to delete from, and then either an administrator, a list that asks for
    // no log right, or a user who has it.
    deleteAction_->setVisible(!settings_.deleteTables.isEmpty()
                              && (admin || !settings_.deleteNeedsLogRight || session_.CanDeleteLogs()));
    handOverAction_->setVisible(!settings_.handOverTable.isEmpty());
    exportAction_->setVisible(admin && settings_.exporter);
    quickFilterBar_->setVisible(!settings_.dateColumn.isEmpty());
    LoadRecords();
}

// Sets the search without loading. The condition is kept a second time in boundSearch_ so that
// ValuesToBind can tell later whether the values still belong to the current search.
void TListWindowBase::SetSearch(const QString &condition, const QVariantList &values)
{
    filters_.search = condition;
    boundSearch_ = condition;
    searchValues_ = values;
}

// Gives the values to bind for the conditions about to be opened, or none. When LoadList opens
// again without the search, filters_.search is empty by then, so no values go to a statement that
// has no places for them.
QVariantList TListWindowBase::ValuesToBind(const QStringList &conditions) const
{
    // The values belong to the condition they were set with; a search set since then has none.
    const bool bound = !searchValues_.isEmpty() && !filters_.search.isEmpty() && filters_.search == boundSearch_
        && conditions.contains(boundSearch_);
    return bound ? searchValues_ : QVariantList();
}

// Without values the text is run directly; with them it is prepared and the values are bound by
// position, so their order must be that of the placeholders in the search condition.
bool TListWindowBase::RunListQuery(QSqlQuery &query, const QString &sql, const QStringList &conditions) const
{
    const QVariantList values = ValuesToBind(conditions);
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

QString TListWindowBase::OpenPages(const QStringList &conditions)
{
    SqlPageModel::Statement statement;
    statement.database = session_.Connection();
    // The ordering is left out here and handed over on its own, so that the model can page and
    // sort the select.
    statement.select = ListSelectText(settings_.baseSelect, conditions, QString());
    static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The model takes the bare column list: "order by id desc" becomes "id desc".
    statement.order = QString(settings_.defaultOrder).remove(orderBy);
    statement.key = settings_.keyColumn;
    statement.values = ValuesToBind(conditions);
    statement.selectPage = [this](int skip, int n, const QString &rest) { return session_.SelectPage(skip, n, rest); };
    statement.identifier = [this](const QString &name) { return session_.Identifier(name); };
    statement.paging = settings_.readRowsByKey ? SqlPageModel::Paging::ByKey : SqlPageModel::Paging::ByPlace;
    const QString error = static_cast<SqlPageModel *>(model_)->Open(std::move(statement));
    // A failed open leaves rowTotal_ at its former value, here as in OpenList.
    if (error.isEmpty())
        rowTotal_ = model_->rowCount();
    return error;
}

// Opens the list with the conditions and returns the error text, empty on success. This is the
// open that LoadList calls, up to twice in one load.
QString TListWindowBase::OpenList(const QStringList &conditions)
{
    if (settings_.readRowsByPage)
        return OpenPages(conditions);
    QSqlQuery rows(session_.Connection());
    if (!RunListQuery(rows, ListSelectText(settings_.baseSelect, conditions, settings_.defaultOrder), conditions))
        return rows.lastError().text();
    // The model takes the query over, so errors from here on are asked of the model and no longer
    // of rows.
    model_->setQuery(std::move(rows));
    if (model_->lastError().isValid())
        return model_->lastError().text();
    // Read to its end, the statement lets go of the database.
    while (model_->canFetchMore())
        model_->fetchMore();
    rowTotal_ = model_->rowCount();
    return QString();
}

void TListWindowBase::SetSearchFields(const QList<SearchField> &fields)
{
    settings_.searchFields = fields;
}

// Gives the select of the list with its current filters. An order the paged model reports goes
// before the window's default, so the text follows the user's sorting.
QString TListWindowBase::ListSelect() const
{
    const auto *pages = settings_.readRowsByPage ? static_cast<const SqlPageModel *>(model_) : nullptr;
    return ListSelectText(settings_.baseSelect, filters_.Conditions(),
                          pages && !pages->OrderBy().isEmpty() ? pages->OrderBy() : settings_.defaultOrder);
}

void TListWindowBase::LoadRecords()
{
    session_.SetStatusText(ListMessage::Loading);
    // Lets the status text be painted before the query holds up the event loop.
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // LoadList empties the search when opening fails, so the text is saved for windows that want
    // to keep it.
    const QString search = filters_.search;
    const QStringList errors = LoadList(filters_, settings_.reloadAfterFailedSearch,
                                        [this](const QStringList &conditions) { return OpenList(conditions); });
    if (!errors.isEmpty() && settings_.keepSearchAfterFailure)
        filters_.search = search;
    session_.SetStatusText(QString());
    // The cursor is put back before the errors are shown, so the user doesn't meet a message under
    // the wait cursor.
    QApplication::restoreOverrideCursor();
    for (const QString &error : errors)
        Inform(ListMessage::LoadFailed + error);
    // The owner column is looked up by name in the loaded record, so this has to come after the
    // load.
    ShowOwnerColumn();
    countLabel_->setText(CountLabelText(rowTotal_));
    // The label tells whether a search is still in force, which after a failed load depends on
    // keepSearchAfterFailure.
    searchResultLabel_->setVisible(!filters_.search.isEmpty());
}

void TListWindowBase::ShowOwnerColumn()
{
    if (settings_.ownerColumn.isEmpty())
        return;
    const int column = model_->record().indexOf(settings_.ownerColumn);
    // A select without the owner column gives -1 and leaves the grid as it is.
    if (column >= 0)
        grid_->setColumnHidden(column, !session_.IsAdmin());
}

void TListWindowBase::SearchClick()
{
    TSearchForm form(this, session_);
    for (const SearchField &field : settings_.searchFields)
        form.AddField(field);
    // Cancelling keeps the former search and the rows on show.
    if (form.exec() != QDialog::Accepted)
        return;
    const QString condition = form.Condition();
    // An empty condition means no search and isn't wrapped, as the wrapping would turn it into a
    // filter.
    filters_.search = settings_.wrapSearch && !condition.isEmpty() ? settings_.wrapSearch(condition) : condition;
    LoadRecords();
    if (model_->rowCount() == 0)
        Inform(ListMessage::NothingFound);
}

void TListWindowBase::RefreshClick()
{
    // Drops the search, quick and date range filters included, while the user, group and view
    // filters stay.
    filters_.search.clear();
    LoadRecords();
}

// Gives the id of the user picked in the combo box, empty for "all users", for no choice and for
// anyone but an administrator. Entry 1 is the first of users_.
QString TListWindowBase::ChosenUserId() const
{
    const int index = session_.IsAdmin() ? userChoice_->currentIndex() : -1;
    return index > 0 && index <= users_.size() ? users_.at(index - 1).userId : QString();
}

void TListWindowBase::UserChoiceChange(int index)
{
    // Entry 0 leaves the condition empty, which BuildWhereClause skips, so the rows of all users
    // are shown.
    filters_.user = index > 0 && index <= users_.size() ? UserEqualsCondition(users_.at(index - 1).userId) : QString();
    LoadRecords();
}

void TListWindowBase::QuickFilterClick(QuickPeriod period)
{
    // The period takes the place of the search, not of filters_.date: it replaces an earlier
    // search, and a refresh removes it.
    filters_.search = QuickFilterCondition(period, settings_.dateColumn, QDate::currentDate());
    LoadRecords();
}

void TListWindowBase::ShowListPeriod(ListPeriod period)
{
    switch (period) {
    case ListPeriod::All:
        // Without a search the list already shows all periods, so a reload is spared.
        if (!filters_.search.isEmpty())
            RefreshClick();
        return;
    case ListPeriod::Today:
        QuickFilterClick(QuickPeriod::Today);
        return;
    case ListPeriod::Week:
        QuickFilterClick(QuickPeriod::ThisWeek);
        return;
    case ListPeriod::Month:
        QuickFilterClick(QuickPeriod::ThisMonth);
        return;
    }
}

void TListWindowBase::DateRangeClick()
{
    // Like the quick filters this takes the place of the search, so the two replace each other.
    filters_.search = DateRangeCondition(settings_.dateColumn, fromDate_->date(), toDate_->date());
    LoadRecords();
}

// Follows an index of the grid down through the proxies to its row in model_. Gives -1 for an
// invalid index or one whose models don't lead to model_.
int TListWindowBase::ListRow(QModelIndex index) const
{
    // A window may show the rows through its own proxies (captions, sorting).
    while (index.isValid() && index.model() != model_) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
        if (!proxy)
            return -1;
        index = proxy->mapToSource(index);
    }
    return index.isValid() ? index.row() : -1;
}

// Gives the rows of model_ that an action applies to, ascending and without repeats.
QList<int> TListWindowBase::SelectedListRows() const
{
    std::set<int> rows;
    for (const QModelIndex &index : grid_->selectionModel()->selectedRows())
        rows.insert(ListRow(index));
    // The current row counts even when it isn't selected; when it is, the set keeps it once.
    rows.insert(ListRow(grid_->currentIndex()));
    rows.erase(-1);
    return QList<int>(rows.begin(), rows.end());
}

// The way back from ListRow: finds where a row of model_ stands in the grid. The index is invalid
// when the row is negative or a proxy filters it out.
QModelIndex TListWindowBase::GridIndex(int listRow, int gridColumn) const
{
    QList<const QAbstractProxyModel *> proxies;
    for (const QAbstractItemModel *shown = grid_->model(); shown && shown != model_;) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(shown);
        if (!proxy)
            return QModelIndex();
        // Collected from the grid downwards but needed from model_ upwards. For a grid on A, A on
        // B and B on model_, the list becomes B, A.
        proxies.prepend(proxy);
        shown = proxy->sourceModel();
    }
    // The row through the first column the grid shows.
    for (int column = 0; listRow >= 0 && column < model_->columnCount(); ++column) {
        QModelIndex index = model_->index(listRow, column);
        for (const QAbstractProxyModel *proxy : std::as_const(proxies))
            index = proxy->mapFromSource(index);
        // A proxy may leave out some columns, and these map to an invalid index; the next column
        // is then tried for the same row.
        if (index.isValid())
            return index.siblingAtColumn(gridColumn);
    }
    return QModelIndex();
}

// Notes the selection and the current row by key, since row numbers mean nothing once the order
// changes. Without the key column in the select nothing is held.
void TListWindowBase::HoldRowsForSort()
{
    held_ = HeldRows();
    const int key = model_->record().indexOf(settings_.keyColumn);
    if (key < 0)
        return;
    const QModelIndex current = grid_->currentIndex();
    if (const int row = ListRow(current); row >= 0) {
        held_.current = model_->index(row, key).data();
        held_.column = current.column();
    }
    const QModelIndexList selected = grid_->selectionModel()->selectedRows();
    // A fully selected list is held as one flag, which spares reading the key of every row.
    held_.all = !selected.isEmpty() && selected.size() == grid_->model()->rowCount();
    if (held_.all)
        return;
    for (const QModelIndex &index : selected) {
        if (const int row = ListRow(index); row >= 0)
            held_.selected << model_->index(row, key).data();
    }
}

void TListWindowBase::ReselectRowsAfterSort()
{
    // Takes the held rows and leaves held_ empty, so they serve for one sort.
    const HeldRows held = std::exchange(held_, HeldRows());
    QVariantList keys = held.selected;
    if (held.current.isValid())
        keys << held.current;
    if (keys.isEmpty() && !held.all)
        return;
    const QHash<QString, int> rows = static_cast<const SqlPageModel *>(model_)->RowsOfKeys(keys);
    QAbstractItemModel *shown = grid_->model();
    QItemSelectionModel *selection = grid_->selectionModel();
    QItemSelection kept;
    if (held.all && shown->rowCount() > 0) {
        // One column is enough here and in the ranges below, as the Rows flag of the final select
        // widens them to whole rows.
        kept.select(shown->index(0, 0), shown->index(shown->rowCount() - 1, 0));
    } else {
        // Neighbouring rows in one range each, so a long selection stays a few ranges.
        QList<int> gridRows;
        for (const QVariant &key : std::as_const(held.selected)) {
            // A key that the newly sorted list no longer holds gives row -1 and so an invalid
            // index, and is left out.
            if (const QModelIndex index = GridIndex(rows.value(key.toString(), -1), 0); index.isValid())
                gridRows << index.row();
        }
        std::sort(gridRows.begin(), gridRows.end());
        for (qsizetype i = 0; i < gridRows.size();) {
            qsizetype last = i;
            // Rows 2, 3, 4 and 9 become the ranges 2 to 4 and 9 to 9. This needs the sorted order;
            // a repeated row joins the same range.
            while (last + 1 < gridRows.size() && gridRows.at(last + 1) <= gridRows.at(last) + 1)
                ++last;
            kept.append(QItemSelectionRange(shown->index(gridRows.at(i), 0), shown->index(gridRows.at(last), 0)));
            i = last + 1;
        }
    }
    const QModelIndex current = GridIndex(rows.value(held.current.toString(), -1), held.column);
    // NoUpdate moves the current index without touching the selection, which the next step sets as
    // a whole.
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives the keys as texts in list order, the current row's included, for the statements of delete
// and hand-over.
QStringList TListWindowBase::SelectedKeys() const
{
    QStringList keys;
    for (int row : SelectedListRows())
        keys << model_->record(row).value(settings_.keyColumn).toString();
    return keys;
}

// Tells whether the user may delete or hand over the rows. Where a list limits changes to own
// rows, the first row of another owner stops it with a message; administrators pass.
bool TListWindowBase::MayChangeSelectedRows()
{
    if (!settings_.changesOwnRowsOnly || session_.IsAdmin())
        return true;
    for (int row : SelectedListRows()) {
        const QString owner = model_->record(row).value(settings_.ownerIdColumn).toString();
        if (owner.compare(session_.CurrentUserId(), Qt::CaseInsensitive) != 0) {
            Inform(ListMessage::OthersRows);
            return false;
        }
    }
    return true;
}

void TListWindowBase::DeleteClick()
{
    const QStringList keys = SelectedKeys();
    // The order matters: the question comes last, so nobody is asked to confirm what has no rows
    // or isn't allowed.
    if (keys.isEmpty() || !MayChangeSelectedRows() || !Confirm(DeleteQuestionText(keys.size())))
        return;
    // A record goes with its dependent rows (files) or not at all.
    QStringList statements;
    // The statements run in the order of deleteTables, so tables whose rows depend on others have
    // to be listed first where the database enforces it.
    for (const ListTable &table : settings_.deleteTables)
        statements << DeleteByKeysSql(table.table, table.keyColumn, keys);
    const QString error = session_.ExecSqlBatch(statements);
    if (!error.isEmpty())
        Inform(error);
    // The list stands on the former row number again, or on its last row when fewer remain.
    const QModelIndex current = grid_->currentIndex();
    // Row and column are copied before LoadRecords, as the reload resets the model and the index
    // with it.
    const int row = current.row();
    const int column = qMax(0, current.column());
    LoadRecords();
    QAbstractItemModel *shown = grid_->model();
    // A model that reads in portions may not have reached the row yet, so it is read on until the
    // row is there or the rows end.
    while (row >= shown->rowCount() && model_->canFetchMore())
        model_->fetchMore();
    // With the current row at 7 and 5 rows left, qMin gives row 4, the last one.
    if (row >= 0 && shown->rowCount() > 0)
        grid_->setCurrentIndex(shown->index(qMin(row, shown->rowCount() - 1), column));
}

// Gives the selected rows to another user and reloads. The list is reloaded after an error as
// well, so it shows what the database holds.
void TListWindowBase::HandOverClick()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) {
        Inform(ListMessage::SelectRecordFirst);
        return;
    }
    if (!MayChangeSelectedRows())
        return;
    // The owner of the current row is preselected in the picker, even when the selection has rows
    // of several owners.
    const QString owner = model_->record(ListRow(current)).value(settings_.ownerIdColumn).toString();
    const QString userId = session_.SelectUser(ListMessage::HandOverPrompt, owner);
    if (userId.isEmpty())
        return;
    // An empty previous user makes HandOverSql leave fromUserId alone.
    const QString previous = settings_.handOverRecordsPrevious ? session_.CurrentUserId() : QString();
    const QString error =
        session_.ExecSql(HandOverSql(settings_.handOverTable, userId, previous, settings_.keyColumn, SelectedKeys()));
    if (!error.isEmpty())
        Inform(error);
    LoadRecords();
}

void TListWindowBase::ExportClick()
{
    if (!settings_.exporter)
        return;
    if (model_->rowCount() == 0) {
        Inform(ListMessage::EmptyExport);
        return;
    }
    const QString chosen = ChooseExportFile();
    if (chosen.isEmpty())
        return;
    // The name that will be written can differ from the chosen one by its suffix, so it is settled
    // before asking about replacing a file.
    const QString path = settings_.exportSuffix == QLatin1String(".xlsx")
                             ? XlsxExport::FileName(chosen)
                             : SaveFileName::WithSuffix(chosen, settings_.exportSuffix);
    if (!MayReplace(chosen, path))
        return;
    // The exporter gets the model itself, so the rows not fetched so far are read in first.
    while (model_->canFetchMore())
        model_->fetchMore();
    const QString error = settings_.exporter(*model_, path);
    Inform(error.isEmpty() ? ListMessage::ExportDone : error);
}

// Asks before a file is replaced under the name really written. An empty question means there is
// nothing to ask, and the export goes on.
bool TListWindowBase::MayReplace(const QString &chosen, const QString &written)
{
    const QString question = SaveFileName::ReplaceQuestion(chosen, written);
    return question.isEmpty() || Confirm(question);
}

void TListWindowBase::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TListWindowBase::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

QString TListWindowBase::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, settings_.exportTitle, QString(), settings_.exportFilter);
}
