/*
 * Shows the users in a grid and the current user's bulletin in a memo, and writes edits and marks
 * through BulletinStore. Edits are not saved as they are typed: memoUserId_ and memoEdited_
 * remember whose text is pending, and it is stored on a row change, a mark change, a publish or
 * the closing of the dialog. Mark changes go to the database first, and the grid then shows them
 * by reading users_ again.
 */
#include "shell/BoradCastSetFrm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "core/FeatureWindows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString MarkField = QStringLiteral("选择");
constexpr int BulletinRowHeight = 26;
// Counted in QString units, as size() and left() count them, not in bytes.
constexpr int BulletinLength = 3000;
} // namespace

TBoradCastSetFrm::TBoradCastSetFrm(TCommon &common, QWidget *parent)
    : QDialog(parent)
    , store_(common)
    , common_(common)
    , users_(common.ConnectionName())
{
    setWindowTitle(QStringLiteral("公告设置"));
    // Set before the end of the constructor, where ChangeMarks already reports through it.
    Tell = [this](const QString &text) { ShowMessage(this, text); };
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setToolTip(QStringLiteral("可以同时选中多个用户对其同时发布公告"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(BulletinRowHeight);
    DBGridEh1->verticalHeader()->hide();
    // The mark column shows the stored value as a tick or as nothing; the cell isn't editable, and
    // a click toggles it in the database instead.
    columns_ = new GridColumnsModel(
        {{MarkField, MarkField, 40, [](const QVariant &value) -> QVariant { return value.toBool() ? QStringLiteral("√") : QString(); }},
         {QStringLiteral("UserId"), QStringLiteral("用户名"), 100},
         {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 112},
         {QStringLiteral("Content"), QStringLiteral("公告内容"), 300}},
        this);
    columns_->setSourceModel(&users_);
    ShowGridColumns(*DBGridEh1, *columns_);
    FollowCurrentRecord(*DBGridEh1, *columns_, users_);
    connect(DBGridEh1, &QTableView::clicked, this, &TBoradCastSetFrm::DBGridEh1CellClick);
    // A move to another record is what saves the previous user's edit and fills the memo.
    connect(&users_, &SqlDataSet::CurrentRecordChanged, this, &TBoradCastSetFrm::ShowCurrentBulletin);

    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(DBGridEh1);
    menu->addAction(QStringLiteral("全选"), this, &TBoradCastSetFrm::N1Click);
    menu->addAction(QStringLiteral("全不选"), this, &TBoradCastSetFrm::N2Click);
    menu->addAction(QStringLiteral("反选"), this, &TBoradCastSetFrm::N3Click);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    DBMemo1 = new QPlainTextEdit(this);
    // Content holds at most 3000 characters: the memo never shows more than is stored.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        memoEdited_ = true;
        if (DBMemo1->toPlainText().size() > BulletinLength) {
            // Without the blocker setPlainText would emit textChanged and enter this handler
            // again. A paste that brings the text to 3010 characters leaves the first 3000, and
            // the cursor goes to the end because setPlainText puts it at the start.
            const QSignalBlocker blocker(DBMemo1);
            DBMemo1->setPlainText(DBMemo1->toPlainText().left(BulletinLength));
            DBMemo1->moveCursor(QTextCursor::End);
        }
    });
    Button3 = new QPushButton(QStringLiteral("给选定用户发布公告"), this);
    Button2 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(Button3, &QPushButton::clicked, this, &TBoradCastSetFrm::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(new QLabel(QStringLiteral("公告内容:"), this));
    layout->addWidget(DBMemo1);
    layout->addLayout(buttons);
    resize(600, 480);

    // The SQL is set but not yet run; the Reopen inside ChangeMarks does the first load. No user
    // is in the memo yet, so the store step before it has nothing to write.
    users_.SetSql(QStringLiteral("select * from userInfo"));
    // Marks left from an earlier use are cleared.
    ChangeMarks([this] { store_.MarkNone(); });
}

void TBoradCastSetFrm::Reopen()
{
    // The memo is refreshed explicitly as well, so it doesn't depend on the reread signalling a
    // record change.
    HandlerError::Run(Tell, HandlerError::QueryFailed, [this] { common_.ReopenDataSet(users_); });
    ShowCurrentBulletin();
}

void TBoradCastSetFrm::ChangeMarks(const std::function<void()> &change)
{
    // The pending edit is written first so that the reread brings back the new Content. If that
    // write fails, memoEdited_ stays set and ShowCurrentBulletin leaves the typed text alone for
    // the same user.
    StorePendingBulletin();
    HandlerError::Run(Tell, HandlerError::SaveFailed, change);
    Reopen();
}

bool TBoradCastSetFrm::StorePendingBulletin()
{
    // Having nothing to store counts as success; false means that a write failed, and Button3Click
    // then stops.
    if (memoUserId_.isEmpty() || !memoEdited_)
        return true;
    const QString userId = memoUserId_;
    const QString text = DBMemo1->toPlainText();
    if (!HandlerError::Run(Tell, HandlerError::SaveFailed, [this, &userId, &text] { store_.SetBulletin(userId, text); }))
        return false;
    // Cleared after a successful write, so a failed one can be tried again.
    memoEdited_ = false;
    return true;
}

void TBoradCastSetFrm::ShowCurrentBulletin()
{
    const QString userId = users_.Value(QStringLiteral("UserId")).toString();
    // A reread of the same row must not overwrite text that is still unsaved.
    if (userId == memoUserId_ && memoEdited_)
        return;
    // The edit of the row left behind is kept before the memo shows the new row.
    if (userId != memoUserId_)
        StorePendingBulletin();
    memoUserId_ = userId;
    // Filling the memo is not an edit: with signals on, the textChanged handler would set
    // memoEdited_.
    const QSignalBlocker blocker(DBMemo1);
    DBMemo1->setPlainText(users_.Value(QStringLiteral("Content")).toString());
    memoEdited_ = false;
    // Without a current user there is no row to store into, so the memo is disabled.
    DBMemo1->setEnabled(!userId.isEmpty());
}

void TBoradCastSetFrm::DBGridEh1CellClick(const QModelIndex &index)
{
    // The column is recognised by its field, not by its position. The user then comes from the
    // current record of users_, not from the index.
    if (!index.isValid() || columns_->FieldOf(index.column()) != MarkField)
        return;
    const QString userId = users_.Value(QStringLiteral("UserId")).toString();
    if (!userId.isEmpty())
        ChangeMarks([this, &userId] { store_.ToggleMark(userId); });
}

void TBoradCastSetFrm::N1Click()
{
    ChangeMarks([this] { store_.MarkAll(); });
}

void TBoradCastSetFrm::N2Click()
{
    ChangeMarks([this] { store_.MarkNone(); });
}

void TBoradCastSetFrm::N3Click()
{
    ChangeMarks([this] { store_.InvertMarks(); });
}

void TBoradCastSetFrm::Button3Click()
{
    const QString text = DBMemo1->toPlainText();
    // The text goes to the user shown in the memo first, if it was edited, whether or not that
    // user is marked.
    if (!StorePendingBulletin() || users_.RecNo() == 0)
        return;
    int marked = 0;
    // With three users marked, Publish returns 3 and the grid is read again; with none marked it
    // returns 0 and the reread is skipped.
    if (HandlerError::Run(Tell, HandlerError::SaveFailed, [this, &text, &marked] { marked = store_.Publish(text); })
        && marked > 0)
        Reopen();
}

void TBoradCastSetFrm::done(int result)
{
    // The close button and Esc arrive here through reject(). The edit must be stored before
    // LoadBulletin is invoked, or the today view would read the old text.
    StorePendingBulletin();
    // The today view shows the current user's bulletin: it reads it again when it is open.
    if (QWidget *today = FeatureWindows::Existing(FeatureWindow::TodayMemos))
        QMetaObject::invokeMethod(today, "LoadBulletin");
    QDialog::done(result);
}
