/*
 * Shows the contact change log in a list window whose query, search fields and delete key are
 * handed to the base class as settings. The constructor then reworks the base's toolbar and puts a
 * columns model between the base's model and the grid. Grid rows therefore have to go through
 * SourceRow before a record is read from Model(). Viewing a contact and deleting entries both work
 * this way, and deleting ends with a reload. Messages from the base and from this class leave
 * through the same Tell and Ask.
 */
#include "shell/UserOpLogFrm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "shell/ContactChangeLog.h"
#include "shell/UserRecord.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

// A QPointer turns null by itself when the window is destroyed, so it never dangles.
QPointer<TUserOpLogFrm> UserOpLogFrm;

namespace {
const QString ChangeLogTable = QStringLiteral("UserAddrBookOpLog");
const QString ChangeLogKey = QStringLiteral("ID");
constexpr int ChangeLogTimeWidth = 125;
} // namespace

// Static because the constructor calls it while initialising the base, before any member of this
// class exists.
ListWindowSettings TUserOpLogFrm::LogSettings()
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from UserAddrBookOpLog");
    settings.defaultOrder = QStringLiteral("order by [DateTime] DESC");
    settings.keyColumn = ChangeLogKey;
    settings.deleteTables = {{ChangeLogTable, ChangeLogKey}};
    settings.deleteNeedsLogRight = false;
    settings.reloadAfterFailedSearch = true;
    settings.searchFields = {
        MakeSearchField(QStringLiteral("客户姓名"), QStringLiteral("LinkMan"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("操作时间"), QStringLiteral("DateTime"), SearchFieldKind::DateTime,
                        SearchDateTag::DateAndTime),
        MakeSearchField(QStringLiteral("操作用户"), QStringLiteral("UserId"), SearchFieldKind::Text)};
    return settings;
}

TUserOpLogFrm::TUserOpLogFrm(ListSession &session, TCommon &common, QWidget *parent)
    : TListWindowBase(session, LogSettings(), parent)
    , common_(common)
{
    setObjectName(QStringLiteral("UserOpLogFrm"));
    setWindowTitle(QStringLiteral("用户操作记录"));
    Tell = [this](const QString &text) { ShowMessage(this, text); };
    Ask = [this](const QString &question) { return AskToConfirm(this, question); };

    // Relies on the base constructor having installed a QVBoxLayout; the cast does not check it.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("用户操作记录"));
    layout->insertWidget(0, header);
    // Looks for the row that holds the count label and puts the caption in front of it. Items that
    // are plain widgets have no layout, so the cast gives null and they are passed over.
    for (int i = 0; i < layout->count(); ++i) {
        auto *row = qobject_cast<QBoxLayout *>(layout->itemAt(i)->layout());
        if (row && row->indexOf(CountLabel()) >= 0)
            row->insertWidget(0, new QLabel(QStringLiteral("记录列表："), this));
    }

    // The log's commands: the contact first, its own delete, the base's query and refresh.
    const QList<QAction *> commands = ToolBar()->actions();
    ViewAction = new QAction(QStringLiteral("查看资料(&V)"), this);
    connect(ViewAction, &QAction::triggered, this, &TUserOpLogFrm::dxBarButton4Click);
    ToolBar()->insertAction(commands.value(0), ViewAction);
    DeleteAction()->setText(QStringLiteral(" 删除记录(&D) "));
    // Removes the connections the delete action already has; otherwise a click would run them as
    // well as the handler connected next.
    disconnect(DeleteAction(), &QAction::triggered, nullptr, nullptr);
    connect(DeleteAction(), &QAction::triggered, this, &TUserOpLogFrm::dxBarButton1Click);
    // The list was copied before ViewAction was inserted, so 1 and 2 still mean the base's second
    // and third actions, although they now stand one place further right in the bar.
    commands.value(1)->setText(QStringLiteral(" 查询(&S) "));
    commands.value(2)->setText(QStringLiteral(" 刷新(&R) "));
    ToolBar()->insertWidget(commands.last(), new QLabel(QStringLiteral(" 用户选择"), this));

    // The null test for OpType matters: toInt turns a null into 0, which would show the entry
    // under the name of operation 0.
    columns_ = new GridColumnsModel(
        {{QStringLiteral("LinkMan"), QStringLiteral("客户姓名"), 0},
         {QStringLiteral("DateTime"), QStringLiteral("操作时间"), ChangeLogTimeWidth},
         {QStringLiteral("OpType"), QStringLiteral("操作类型"), 0,
          [](const QVariant &value) -> QVariant { return value.isNull() ? QString() : ContactOperationName(value.toInt()); }},
         {QStringLiteral("UserId"), QStringLiteral("操作用户"), 0}},
        this);
    columns_->setSourceModel(Model());
    ShowGridColumns(*Grid(), *columns_);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(Grid());
    menu->addAction(QStringLiteral("全选"), this, &TUserOpLogFrm::N14Click);
    menu->addAction(QStringLiteral("全不选"), this, &TUserOpLogFrm::N15Click);
    // A scroll area reports the menu position in viewport coordinates. Mapping from the grid
    // itself would shift the menu by the height of the header.
    connect(Grid(), &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(Grid()->viewport()->mapToGlobal(at)); });

    // The log is the administrator's: for anyone else the window stays empty and inert.
    if (!session.IsAdmin()) {
        ToolBar()->setEnabled(false);
        CountLabel()->setText(UserMessage::AdministratorOnly);
        return;
    }
    FormCreate();
}

// The base's messages arrive here. Tell must be set by then, because calling an empty
// std::function throws.
void TUserOpLogFrm::Inform(const QString &text)
{
    Tell(text);
}

bool TUserOpLogFrm::Confirm(const QString &question)
{
    return Ask(question);
}

QStringList TUserOpLogFrm::SelectedEntryIds() const
{
    // The set merges a current row that is also selected and puts the rows in ascending order:
    // rows 5 and 2 selected with 5 current give 2, 5, so two ids.
    std::set<int> rows;
    for (const QModelIndex &index : Grid()->selectionModel()->selectedRows())
        rows.insert(columns_->SourceRow(index));
    if (Grid()->currentIndex().isValid())
        rows.insert(columns_->SourceRow(Grid()->currentIndex()));
    QStringList ids;
    for (int row : rows) {
        if (row >= 0)
            ids << Model()->record(row).value(ChangeLogKey).toString();
    }
    return ids;
}

void TUserOpLogFrm::dxBarButton1Click()
{
    // Repeated here because the method is public and can be called without the disabled toolbar.
    if (!Session().IsAdmin())
        return;
    const QStringList ids = SelectedEntryIds();
    if (ids.isEmpty() || !Confirm(DeleteQuestionText(ids.size())))
        return;
    // ExecSql returns the error text, empty on success. The list is reloaded in both cases.
    const QString error = Session().ExecSql(DeleteByKeysSql(ChangeLogTable, ChangeLogKey, ids));
    if (!error.isEmpty())
        Tell(HandlerError::DeleteFailed + error);
    LoadRecords();
}

void TUserOpLogFrm::dxBarButton4Click()
{
    // A negative row means there is no entry to view.
    const int row = columns_->SourceRow(Grid()->currentIndex());
    if (row < 0)
        return;
    const qint64 contactId = Model()->record(row).value(QStringLiteral("LinkManId")).toLongLong();
    int result = 0;
    // The -1 for a contact that does not exist is looked at only when the call itself succeeded,
    // so a failed query does not bring a second message.
    if (HandlerError::Run(Tell, HandlerError::QueryFailed,
                          [this, contactId, &result] { result = common_.ShowContact(contactId); })
        && result == -1)
        Tell(QStringLiteral("无该客户资料"));
}

void TUserOpLogFrm::N14Click()
{
    Grid()->selectAll();
}

void TUserOpLogFrm::N15Click()
{
    // The current index survives clearSelection, so SelectedEntryIds still returns that row
    // afterwards.
    Grid()->clearSelection();
}
