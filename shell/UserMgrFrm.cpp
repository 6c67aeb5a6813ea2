/*
 * Shows the stored users in a two-column grid and runs add, edit and delete on its current row.
 * The grid holds only ids and names, so each command takes the id from it, works through the store
 * and then reads the list again. Adding and editing share one path into the modal editor, and the
 * list is reloaded only if that run reports a save. Store calls run inside HandlerError::Run,
 * which is handed Tell for its messages. Closing the dialog reopens the shared user query.
 */
#include "shell/UserMgrFrm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "messaging/HandlerErrors.h"
#include "shell/UserEditFrm.h"
#include "shell/UserState.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString UserDeleteQuestion = QStringLiteral("是否确定要删除用户(用户删除后,该用户相关的所有记录将被一并删除)");
constexpr int UserIdWidth = 100;
constexpr int UserNameWidth = 112;
} // namespace

TUserMgrFrm::TUserMgrFrm(TCommon &common, QWidget *parent) : QDialog(parent), common_(common), store_(common)
{
    setWindowTitle(QStringLiteral("用户管理"));
    Tell = [this](const QString &text) { ShowMessage(this, text); };
    Ask = [this](const QString &question) { return AskToConfirm(this, question); };
    RunEditor = [](TUserEditFrm &editor) { return editor.exec() == QDialog::Accepted; };

    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("用户名"), QStringLiteral("用户姓名")});
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setModel(model_);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSortingEnabled(true);
    // Column -1 means that no column is sorted, so the first list keeps the order the store
    // returns until a header is clicked.
    DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setColumnWidth(0, UserIdWidth);
    DBGridEh1->setColumnWidth(1, UserNameWidth);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TUserMgrFrm::Button3Click);

    Button1 = new QPushButton(QStringLiteral("增加用户"), this);
    Button3 = new QPushButton(QStringLiteral("编辑用户"), this);
    Button2 = new QPushButton(QStringLiteral("删除用户"), this);
    Button4 = new QPushButton(QStringLiteral("关闭"), this);
    connect(Button1, &QPushButton::clicked, this, &TUserMgrFrm::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TUserMgrFrm::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TUserMgrFrm::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {Button1, Button3, Button2})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(Button4);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    resize(420, 320);
    // Comes last because it needs the model, the grid and Tell: a failed read is reported while
    // the dialog is still being built.
    LoadUsers();
}

void TUserMgrFrm::LoadUsers(const QString &currentUserId)
{
    // Stays empty when the read fails, so the grid is then cleared and shows no outdated users.
    QList<UserRecord> users;
    HandlerError::Run(Tell, HandlerError::QueryFailed, [this, &users] { users = store_.Users(); });
    model_->removeRows(0, model_->rowCount());
    int current = 0;
    for (const UserRecord &user : std::as_const(users)) {
        // The row count before the append is the index the new row will get: with two rows
        // present, this user lands in row 2. If no id matches, current stays 0.
        if (user.userId == currentUserId)
            current = model_->rowCount();
        model_->appendRow({new QStandardItem(user.userId), new QStandardItem(user.userName)});
    }
    if (model_->rowCount() > 0)
        DBGridEh1->setCurrentIndex(model_->index(current, 0));
}

QString TUserMgrFrm::CurrentUserId() const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? model_->index(current.row(), 0).data().toString() : QString();
}

void TUserMgrFrm::Edit(UserRecord user, bool isNewUser)
{
    // Built before user is moved into the editor, because the comparison still needs its id. A new
    // user's id is empty, so every listed user with an id is offered.
    QStringList others;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QString id = model_->index(row, 0).data().toString();
        if (id != user.userId)
            others << id;
    }
    TUserEditFrm editor(store_, std::move(user), isNewUser, others, this);
    // Uses the id from the editor's record, not the one passed in, since a new user gets his id
    // only there.
    if (RunEditor(editor))
        LoadUsers(editor.Record().userId);
}

void TUserMgrFrm::Button1Click()
{
    // A new user starts with no rights, no visibility and no line.
    Edit(UserRecord(), true);
}

void TUserMgrFrm::Button3Click()
{
    const QString id = CurrentUserId();
    if (id.isEmpty())
        return;
    // The grid has no rights, visibility or line, so the full record is loaded from the store. A
    // failed load ends the command here.
    UserRecord user;
    if (!HandlerError::Run(Tell, HandlerError::QueryFailed, [this, &user, &id] { user = store_.Load(id); }))
        return;
    if (user.userId.isEmpty()) {
        // Deleted elsewhere since the list was read.
        LoadUsers();
        return;
    }
    Edit(std::move(user), false);
}

void TUserMgrFrm::Button2Click()
{
    const QString id = CurrentUserId();
    // Checked before the question, so nobody is asked to confirm a deletion that is then refused.
    // An empty id passes this test and is stopped by the next one.
    if (UserState::IsAdministrator(id)) {
        Tell(UserMessage::DeleteAdministrator);
        return;
    }
    if (id.isEmpty() || !Ask(UserDeleteQuestion))
        return;
    HandlerError::Run(Tell, HandlerError::DeleteFailed, [this, &id] { store_.Remove(id); });
    // Runs after a failed removal too, so the grid shows what is really stored.
    LoadUsers();
}

// QDialog's accept and reject both end here, so the refresh happens whichever way the dialog is
// closed. The result of Run is ignored: a failed refresh does not keep the dialog open.
void TUserMgrFrm::done(int result)
{
    HandlerError::Run(Tell, HandlerError::QueryFailed, [this] {
        common_.UserInfo.Close();
        common_.UserInfo.Open();
    });
    QDialog::done(result);
}
