/*
 * Shows one view of a message log above the numbers of its current message. Filters().view and
 * Filters().search decide which rows LoadRecords fetches; a reset of the list model runs
 * ListReset, which picks the first row, and a change of row reloads Numbers before
 * CurrentMessageChanged tells the derived log. Grid rows belong to the GridColumnsModel objects,
 * so records are looked up through SourceRow. The statements this class runs itself go through
 * HandlerError::Run, which reports a failure through Tell.
 */
#include "media-messages/MessageLogWindow.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/SearchForm.h"
#include "core/TopFrame.h"
#include "core/WindowOpeners.h"
#include "messaging/HandlerErrors.h"
#include "messaging/PendingSms.h"
#include "messaging/SmsWindowSettings.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ListWindowSettings TMessageLogWindow::ListSettings(const MessageLogSettings &log)
{
    ListWindowSettings settings;
    settings.baseSelect = MessageLogQueries::BaseSelect(log.tables);
    settings.defaultOrder = MessageLogQueries::DefaultOrder;
    settings.keyColumn = QStringLiteral("ID");
    // The log deletes a message with its numbers itself; the entry only makes the base offer it.
    settings.deleteTables = {{log.tables.log, QStringLiteral("ID")}};
    settings.reloadAfterFailedSearch = true;
    settings.searchFields = log.searchFields;
    return settings;
}

// The base is built first, so ListSettings still reads settings before log_ takes them over by
// move. BuildLists has to come before the connections: it gives the grid its model, and QTableView
// replaces its selection model along with its model. The body only sets the view condition and
// loads no rows.
TMessageLogWindow::TMessageLogWindow(ListSession &session, TCommon &common, MessageLogSettings settings,
                                     bool sentView, QWidget *parent, QString settingsFile)
    : TListWindowBase(session, ListSettings(settings), parent)
    , Numbers(common.ConnectionName())
    , common_(common)
    , log_(std::move(settings))
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
    , sentView_(sentView)
{
    setObjectName(log_.objectName);
    setWindowTitle(log_.caption);
    ArrangeToolBar();
    BuildLists();
    Filters().view = ViewCondition(sentView_);
    connect(Model(), &QAbstractItemModel::modelReset, this, &TMessageLogWindow::ListReset);
    connect(Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        LoadNumbers();
        CurrentMessageChanged();
    });
    connect(Grid(), &QTableView::doubleClicked, this, [this] { Resend(); });
}

TMessageLogWindow::~TMessageLogWindow()
{
    SmsSplitSize::Write(settingsFile_, log_.bottomKey, bottomSplit_->height());
    // Numbers is a member and is destroyed before the child widgets, which go with the QWidget
    // base, so the grid must let go of its model while the data set still exists.
    NumbersGrid->setModel(nullptr);
}

void TMessageLogWindow::ArrangeToolBar()
{
    // The base's commands in the log's order: send, searches, refresh, delete, group, users.
    QToolBar *bar = ToolBar();
    // The base's actions are known here only by position, so a change of their order in the base
    // breaks this method. The list is a copy: removing and inserting below does not shift the
    // positions.
    const QList<QAction *> base = bar->actions();
    QAction *deleteAction = base.at(0);
    QAction *search = base.at(1);
    QAction *refresh = base.at(2);
    QAction *users = base.last();
    for (QAction *unused : {base.at(3), base.at(4)}) {
        bar->removeAction(unused);
    }
    bar->removeAction(deleteAction);
    SendAction = new QAction(QStringLiteral("再次发送(&G)"), this);
    connect(SendAction, &QAction::triggered, this, [this] { Resend(); });
    bar->insertAction(search, SendAction);
    if (log_.searchCaption.isEmpty())
        bar->removeAction(search);
    else
        search->setText(log_.searchCaption);
    RecipientSearchAction = new QAction(QStringLiteral("接收者查询(&R)"), this);
    connect(RecipientSearchAction, &QAction::triggered, this, &TMessageLogWindow::RecipientSearchClick);
    bar->insertAction(refresh, RecipientSearchAction);
    refresh->setText(QStringLiteral(" 刷新(&R) "));
    deleteAction->setText(QStringLiteral(" 删除(&D) "));
    // Cuts whatever the base connected to the command, so that a click runs only
    // DeleteMessageClick.
    disconnect(deleteAction, &QAction::triggered, nullptr, nullptr);
    connect(deleteAction, &QAction::triggered, this, &TMessageLogWindow::DeleteMessageClick);
    bar->insertAction(users, deleteAction);
    NumbersToGroupAction = new QAction(QStringLiteral("号码转存到新分组"), this);
    connect(NumbersToGroupAction, &QAction::triggered, this, &TMessageLogWindow::NumbersToGroupClick);
    bar->insertAction(users, NumbersToGroupAction);
}

// A fixed condition wins over both states; the argument then has no effect.
QString TMessageLogWindow::ViewCondition(bool sentView) const
{
    return log_.fixedView.isEmpty() ? MessageLogQueries::ViewCondition(sentView) : log_.fixedView;
}

void TMessageLogWindow::BuildLists()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *band = new QHBoxLayout;
    Title = new TTopFrame(this);
    Title->SetTitle(log_.caption);
    band->addWidget(Title, 1);
    band->addWidget(SearchResultLabel());
    layout->insertLayout(1, band);

    layout->removeWidget(Grid());
    // A widget created with a QSplitter as its parent becomes the next pane, so the order of
    // construction puts the messages at index 0 and the bottom splitter at index 1. The stretch
    // factor and the sizes below count on this.
    verticalSplit_ = new QSplitter(Qt::Vertical, this);
    auto *messages = new QGroupBox(log_.listCaption, verticalSplit_);
    auto *messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(CountLabel());
    messagesLayout->addWidget(Grid(), 1);

    bottomSplit_ = new QSplitter(Qt::Horizontal, verticalSplit_);
    auto *numbers = new QGroupBox(log_.numbersCaption, bottomSplit_);
    auto *numbersLayout = new QVBoxLayout(numbers);
    NumbersCountLabel = new QLabel(CountLabelText(0), numbers);
    numbersLayout->addWidget(NumbersCountLabel);
    NumbersGrid = new QTableView(numbers);
    numbers_ = new GridColumnsModel(log_.numberColumns, this);
    numbers_->setSourceModel(&Numbers);
    ShowGridColumns(*NumbersGrid, *numbers_);
    NumbersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NumbersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NumbersGrid->verticalHeader()->hide();
    numbersLayout->addWidget(NumbersGrid, 1);
    verticalSplit_->setStretchFactor(0, 1);
    const int bottom = SmsSplitSize::Read(settingsFile_, log_.bottomKey, log_.bottomDefault);
    verticalSplit_->setSizes({400, bottom});
    layout->addWidget(verticalSplit_, 1);

    Grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid()->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid()->setWordWrap(false);
    QList<GridColumn> columns = log_.logColumns;
    if (Session().IsAdmin())
        columns.append({QStringLiteral("UserName"), QStringLiteral("所属用户"), 80});
    messages_ = new GridColumnsModel(columns, this);
    messages_->setSourceModel(Model());
    ShowGridColumns(*Grid(), *messages_);
}

// Sets the filters and captions without loading: SetView loads right after it, while ApplyLogMode
// leaves that to its caller.
void TMessageLogWindow::ShowView(bool sentView, const QString &title)
{
    // A log of one view has no pending view to switch to.
    sentView_ = sentView || !log_.fixedView.isEmpty();
    Filters().view = ViewCondition(sentView_);
    Filters().search.clear();
    SendAction->setText(sentView_ ? QStringLiteral("再次发送(&G)") : QStringLiteral("发送(&G)"));
    Title->SetTitle(title);
    ShowDeleteCommand();
}

void TMessageLogWindow::SetView(bool sentView, const QString &title)
{
    ShowView(sentView, title);
    // The same view opened again loads again too: what other windows wrote since shows.
    LoadRecords();
}

void TMessageLogWindow::ApplyLogMode(LogMode mode)
{
    const bool sent = mode == LogMode::Sent;
    ShowView(sent, sent ? log_.sentTitle : log_.pendingTitle);
}

// The pending view always offers the delete; the sent view asks for the administrator or the right
// to delete logs.
void TMessageLogWindow::ShowDeleteCommand()
{
    DeleteAction()->setVisible(!sentView_ || Session().IsAdmin() || Session().CanDeleteLogs());
}

// A model reset clears the current index without a currentRowChanged signal. The two calls at the
// end therefore serve the empty list, where no row becomes current and the numbers of the former
// message would otherwise stay.
void TMessageLogWindow::ListReset()
{
    ShowDeleteCommand();
    if (messages_->rowCount() > 0)
        Grid()->setCurrentIndex(messages_->index(0, 0));
    LoadNumbers();
    CurrentMessageChanged();
}

QSqlRecord TMessageLogWindow::CurrentMessage() const
{
    const int row = messages_->SourceRow(Grid()->currentIndex());
    return row < 0 ? QSqlRecord() : Model()->record(row);
}

qint64 TMessageLogWindow::CurrentMessageId() const
{
    const QSqlRecord record = CurrentMessage();
    return record.isEmpty() ? 0 : record.value(QStringLiteral("ID")).toLongLong();
}

QStringList TMessageLogWindow::NumbersOfCurrent() const
{
    QStringList numbers;
    for (int row = 0; row < Numbers.RecordCount(); ++row)
        numbers << Numbers.record(row).value(log_.tables.numberColumn).toString();
    return numbers;
}

QString TMessageLogWindow::CurrentNumber() const
{
    if (Numbers.RecordCount() == 0)
        return QString();
    const int row = numbers_->SourceRow(NumbersGrid->currentIndex());
    return Numbers.record(row < 0 ? 0 : row).value(log_.tables.numberColumn).toString();
}

// Without a current message the query asks for ID 0, this class's mark for no message, so the grid
// is emptied on the same path as a normal load. The label is set outside Run and so follows
// RecordCount after a failed open too.
void TMessageLogWindow::LoadNumbers()
{
    const QSqlRecord message = CurrentMessage();
    const qint64 id = message.isEmpty() ? 0 : message.value(QStringLiteral("ID")).toLongLong();
    // The message's owner logged its numbers: an administrator sees another user's too.
    const QString owner = message.isEmpty() ? common_.CurrentUserId : message.value(QStringLiteral("UserId")).toString();
    Numbers.Close();
    Numbers.SetSql(MessageLogQueries::NumbersSql(log_.tables, id, owner));
    HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [this] { Numbers.Open(); });
    NumbersCountLabel->setText(CountLabelText(Numbers.RecordCount()));
}

void TMessageLogWindow::RecipientSearchClick()
{
    TSearchForm form(this, Session());
    for (const SearchField &field : log_.numberSearchFields)
        form.AddField(field);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString condition = form.Condition();
    // An accepted form without a condition clears the search, so the whole view is listed again.
    Filters().search = condition.isEmpty() ? QString() : MessageLogQueries::RecipientCondition(log_.tables, condition);
    LoadRecords();
    if (Numbers.RecordCount() == 0)
        Inform(ListMessage::NothingFound);
}

void TMessageLogWindow::DeleteMessageClick()
{
    // Taken before the delete, because MessageDeleted needs the record once its row is gone.
    const QSqlRecord message = CurrentMessage();
    const qint64 id = CurrentMessageId();
    if (id == 0 || !Confirm(QStringLiteral("是否确定要该条删除记录？")))
        return;
    const bool deleted = HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::DeleteFailed, [&] {
        SqlTransaction transaction(common_);
        // Dependent rows go before the log row: for the MMS logs that is MMSSendLogNumbers,
        // MMSSendLogContents, then MMSSendLog. A delete that throws leaves the block before Commit
        // is reached.
        const QStringList tables = QStringList{log_.tables.numbers} + log_.tables.details + QStringList{log_.tables.log};
        for (const QString &table : tables)
            common_.ExecSql(QStringLiteral("delete from %1 where ID=?").arg(table), {id});
        transaction.Commit();
    });
    if (!deleted)
        return;
    // Comes only after the commit, so a failed delete leaves alone what the message keeps outside
    // the database.
    MessageDeleted(message);
    const int row = Grid()->currentIndex().row();
    LoadRecords();
    // Goes back from the first row to the place of the deleted one. Deleting row 4 of rows 0 to 4
    // leaves four rows, and min(4, 3) gives row 3, the new last one; after deleting row 2 the
    // index stays 2, now the following message.
    if (messages_->rowCount() > 0)
        Grid()->setCurrentIndex(messages_->index(qMin(row, messages_->rowCount() - 1), 0));
}

void TMessageLogWindow::NumbersToGroupClick()
{
    const std::function<int()> &addGroup = PendingSms::AddContactGroup();
    if (!addGroup) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    // The group has to exist before the copy, because each new contact stores its id in 分组编号. A
    // result of 0 or less is taken as no group, and nothing is copied.
    const int groupId = addGroup();
    const qint64 id = CurrentMessageId();
    if (groupId <= 0 || id == 0)
        return;
    HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::SaveFailed, [&] {
        common_.ExecSql(MessageLogQueries::NumbersToGroupSql(log_.tables),
                        MessageLogQueries::NumbersToGroupValues(id, common_.CurrentUserId, groupId));
    });
}
