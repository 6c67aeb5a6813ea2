/*
 * Edits one user on three tabs: name, password and rights; the other users whose data he may see,
 * for each data type; and his telephone line. The pages are filled from the record user_. Ticks in
 * the visibility list go straight back into user_, while the other entries stay in their widgets
 * until Button1Click checks them and copies them into a second record for the store. Nothing is
 * stored before that, so cancelling drops the ticks too.
 */
#include "shell/UserEditFrm.h"

#include "core/MessageBoxes.h"
#include "core/DialogButtonRow.h"
#include "messaging/HandlerErrors.h"
#include "shell/UserState.h"
#include "shell/UserStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int UserIdLength = 20;
constexpr int UserNameLength = 20;
// Must match the order of the items LoadLines appends. The item in LinePhoneColumn also carries
// the line's id, which Button1Click reads.
enum LineColumn { LineCardColumn, LineNumberColumn, LinePhoneColumn };
} // namespace

TUserEditFrm::TUserEditFrm(UserStore &store, UserRecord user, bool isNewUser, const QStringList &otherUserIds,
                           QWidget *parent)
    : QDialog(parent)
    , store_(store)
    , user_(std::move(user))
    , isNewUser_(isNewUser)
    , otherUserIds_(otherUserIds)
{
    setWindowTitle(QStringLiteral("用户信息"));
    // Set before the pages are built, because LoadLines already reports a failed query through it.
    Tell = [this](const QString &text) { ShowMessage(this, text); };
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(BuildBasicsPage(), QStringLiteral("用户基本信息"));
    PageControl1->addTab(BuildVisibilityPage(), QStringLiteral("用户数据权限"));
    PageControl1->addTab(BuildLinePage(), QStringLiteral("电话线路分配"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(DialogButtonRow(this, Button1, QStringLiteral("保存(&O)"), Button2, QStringLiteral("取消(&C)")));
    connect(Button1, &QPushButton::clicked, this, &TUserEditFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // An id is never changed; the administrator keeps his rights and sees every record.
    Edit1->setEnabled(isNewUser_);
    if (!isNewUser_ && UserState::IsAdministrator(user_.userId)) {
        // The higher index goes first, as removing tab 0 would shift the others. removeTab does
        // not delete a page, so its fields and boxes still give Button1Click the values of the
        // record.
        PageControl1->removeTab(1);
        PageControl1->removeTab(0);
    }
    // Checking a button in code does not emit idClicked, so the list is filled by an explicit
    // call.
    RadioGroup1->button(0)->setChecked(true);
    RadioGroup1Click();
    PageControl1->setCurrentIndex(0);
}

QWidget *TUserEditFrm::BuildBasicsPage()
{
    auto *page = new QWidget;
    auto *fields = new QFormLayout;
    Edit1 = new QLineEdit(user_.userId, page);
    Edit1->setMaxLength(UserIdLength);
    Edit2 = new QLineEdit(user_.userName, page);
    Edit2->setMaxLength(UserNameLength);
    // The stored digest is never shown: an empty field keeps the password.
    Edit3 = new QLineEdit(page);
    Edit3->setEchoMode(QLineEdit::Password);
    Edit3->setToolTip(QStringLiteral("(要修改密码请直接输入新密码)"));
    if (!isNewUser_)
        Edit3->setPlaceholderText(QStringLiteral("(要修改密码请直接输入新密码)"));
    fields->addRow(QStringLiteral("用户名"), Edit1);
    fields->addRow(QStringLiteral("用户姓名"), Edit2);
    fields->addRow(QStringLiteral("密码"), Edit3);
    auto *rights = new QGroupBox(QStringLiteral("用户功能权限"), page);
    auto *grid = new QGridLayout(rights);
    // One index serves the box, its caption and user_.rights. Two boxes stand in a row: i = 3 goes
    // to row 1, column 1.
    for (int i = 0; i < UserRightCount; ++i) {
        RightBoxes[i] = new QCheckBox(QString::fromUtf8(UserRightColumns[i].caption), rights);
        RightBoxes[i]->setChecked(user_.rights[i]);
        grid->addWidget(RightBoxes[i], i / 2, i % 2);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(rights);
    layout->addStretch();
    return page;
}

QWidget *TUserEditFrm::BuildVisibilityPage()
{
    auto *page = new QWidget;
    auto *types = new QGroupBox(QStringLiteral("数据类型"), page);
    auto *typesLayout = new QVBoxLayout(types);
    RadioGroup1 = new QButtonGroup(page);
    for (int i = 0; i < VisibilityTypeCount; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(VisibilityColumns[i].caption), types);
        // The button's id is the index into user_.visibility that checkedId returns later.
        RadioGroup1->addButton(button, i);
        typesLayout->addWidget(button);
    }
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TUserEditFrm::RadioGroup1Click);

    CheckListBox1 = new QListWidget(page);
    // Filled before itemChanged is connected below: otherwise the first unticked row would make
    // WriteVisibility write an empty list for type 0.
    for (const QString &id : otherUserIds_) {
        auto *item = new QListWidgetItem(id, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every tick is written at once, so no way of saving can lose the last one.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TUserEditFrm::WriteVisibility);
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(CheckListBox1);
    menu->addAction(QStringLiteral("全选"), this, &TUserEditFrm::N1Click);
    menu->addAction(QStringLiteral("全不选"), this, &TUserEditFrm::N2Click);
    // The list reports the position in the coordinates of its viewport, so the viewport maps it.
    connect(CheckListBox1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(CheckListBox1->viewport()->mapToGlobal(at)); });

    auto *users = new QVBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("用户列表:    (被勾选的用户数据将开放给当前用户)"), page));
    users->addWidget(CheckListBox1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(types);
    row->addLayout(users, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row, 1);
    layout->addWidget(new QLabel(QStringLiteral("说明:该权限用于设置当前用户可以查看指定的其它用户的数据"), page));
    return page;
}

QWidget *TUserEditFrm::BuildLinePage()
{
    auto *page = new QWidget;
    DBLookupComboBox1 = new QComboBox(page);
    auto *view = new QTableView(DBLookupComboBox1);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    // Must come before LoadLines, whose FitLineColumns casts the chooser's view to QTableView.
    DBLookupComboBox1->setView(view);
    LoadLines();
    Button3 = new QPushButton(QStringLiteral("设置为空线路"), page);
    connect(Button3, &QPushButton::clicked, this, &TUserEditFrm::Button3Click);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("选择用户所分配的电话线路"), page));
    auto *row = new QHBoxLayout;
    row->addWidget(DBLookupComboBox1, 1);
    row->addWidget(Button3);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

void TUserEditFrm::LoadLines()
{
    auto *model = new QStandardItemModel(0, 3, DBLookupComboBox1);
    model->setHorizontalHeaderLabels({QStringLiteral("设备编码"), QStringLiteral("通道号"), QStringLiteral("电话号码")});
    QList<LineEntry> lines;
    HandlerError::Run(Tell, HandlerError::QueryFailed, [this, &lines] { lines = store_.Lines(); });
    // Stays -1 when the user has no line or his line is not listed. It is applied after setModel,
    // which sets a current row of its own.
    int current = -1;
    for (const LineEntry &line : lines) {
        auto *number = new QStandardItem(line.phoneNumbers);
        number->setData(line.id, Qt::UserRole);
        model->appendRow({new QStandardItem(line.cardId), new QStandardItem(QString::number(line.lineNo)), number});
        // The null test matters because a null value converts to 0 and would select a line with id
        // 0.
        if (!user_.lineId.isNull() && user_.lineId.toInt() == line.id)
            current = model->rowCount() - 1;
    }
    DBLookupComboBox1->setModel(model);
    DBLookupComboBox1->setModelColumn(LinePhoneColumn);
    FitLineColumns();
    // A line that no longer exists shows as none, and is stored so.
    DBLookupComboBox1->setCurrentIndex(current);
}

// The list drops down as wide as its columns, each wide enough for its title and values: the
// chooser itself is narrower.
void TUserEditFrm::FitLineColumns()
{
    auto *view = static_cast<QTableView *>(DBLookupComboBox1->view());
    view->resizeColumnsToContents();
    // Both frame edges and a vertical scroll bar come on top of the columns: 2 * 1 + 16 + (90 + 60
    // + 150) = 318 pixels, for example.
    int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    for (int column = 0; column < view->model()->columnCount(); ++column)
        width += view->columnWidth(column);
    view->setMinimumWidth(width);
}

void TUserEditFrm::Button3Click()
{
    // Button1Click stores a row of -1 as a null lineId.
    DBLookupComboBox1->setCurrentIndex(-1);
}

void TUserEditFrm::RadioGroup1Click()
{
    const int type = qMax(0, RadioGroup1->checkedId());
    const QStringList visible = VisibleUserIds(user_.visibility[type]);
    // Without the blocker the first changed row would call WriteVisibility, and the new type would
    // get the ticks still left from the previous one.
    const QSignalBlocker blocker(CheckListBox1);
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        item->setCheckState(visible.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TUserEditFrm::WriteVisibility()
{
    // Rebuilt from the list alone, so an id in the record without a row here is dropped: rows A,
    // B, C and a stored A, D become A, B once B is ticked.
    QStringList ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << CheckListBox1->item(i)->text();
    }
    user_.visibility[qMax(0, RadioGroup1->checkedId())] = VisibilityText(ticked);
}

void TUserEditFrm::N1Click()
{
    {
        // Blocked so that the record is written once below and not after each row.
        const QSignalBlocker blocker(CheckListBox1);
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
    }
    WriteVisibility();
}

void TUserEditFrm::N2Click()
{
    {
        // As in N1Click; the list written afterwards is empty, and only for the data type now
        // chosen.
        const QSignalBlocker blocker(CheckListBox1);
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    WriteVisibility();
}

void TUserEditFrm::Refuse(const UserFieldCheck &check)
{
    Tell(check.message);
    PageControl1->setCurrentIndex(0);
    // Indexed by the value of check.field, so the order must follow UserField; the null entry
    // stands for a value without a field to focus.
    QLineEdit *const fields[] = {nullptr, Edit1, Edit2, Edit3};
    if (QLineEdit *field = fields[int(check.field)])
        field->setFocus();
}

// Checks the entries, asks the store about the id of a new user, then saves. Each failure returns
// early, leaving the dialog open and user_ unchanged.
void TUserEditFrm::Button1Click()
{
    const UserFieldCheck check = CheckUserFields(Edit1->text(), Edit2->text(), Edit3->text(), isNewUser_);
    if (!check.Passed()) {
        Refuse(check);
        return;
    }
    // Has a meaning only when the query succeeded; for an existing user it stays false and the
    // store is not asked.
    bool taken = false;
    if (isNewUser_ && !HandlerError::Run(Tell, HandlerError::QueryFailed,
                                         [this, &taken] { taken = store_.IdTaken(Edit1->text()); }))
        return;
    if (taken) {
        Refuse({UserField::UserId, UserMessage::IdTaken});
        return;
    }
    // The copy takes along the ticks already written to user_.
    UserRecord edited = user_;
    edited.userId = Edit1->text();
    edited.userName = Edit2->text();
    edited.passwordDigest = PasswordDigestToStore(Edit3->text(), user_.passwordDigest);
    for (int i = 0; i < UserRightCount; ++i)
        edited.rights[i] = RightBoxes[i]->isChecked();
    const int line = DBLookupComboBox1->currentIndex();
    edited.lineId = line < 0 ? QVariant() : DBLookupComboBox1->model()->index(line, LinePhoneColumn).data(Qt::UserRole);
    if (!HandlerError::Run(Tell, HandlerError::SaveFailed,
                           [this, &edited] { isNewUser_ ? store_.Add(edited) : store_.Update(edited); }))
        return;
    // Taken over before accept, so the saved record is in place when the dialog closes.
    user_ = edited;
    accept();
}
