// TAddrBookForm: the window's controls, loading the list with its filter, the quick queries,
// the check marks, the picker and the window's events. The grid is AddrBookGrid.cpp, the contact
// editor AddrBookEditor.cpp, the tool bar's and pop-up menu's commands AddrBookCommands.cpp.

#include "contacts/AddrBookForm.h"

#include "contacts/ContactMessages.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/FrozenColumns.h"
#include "contacts/GroupTreeView.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/ListSession.h"
#include "core/MessageBoxes.h"
#include "core/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The one shared list window, set by the constructor when it is not a picker. Pickers leave it
// alone, so it may be null while a picker is open.
TAddrBookForm *AddrBookForm = nullptr;

TAddrBookForm::TAddrBookForm(QWidget *owner) : TAddrBookForm(owner, false) {}

// Builds either the shared list or, with pickerMode, a separate top-level window for choosing
// contacts. BuildControls has to run before FormCreate, which shows and hides the controls it
// made.
TAddrBookForm::TAddrBookForm(QWidget *owner, bool pickerMode)
    : QWidget(owner, pickerMode ? Qt::Window : Qt::WindowFlags())
    , session_(Common->ListSessionFor())
    , state_(*Common, contacts_)
    , pickerMode_(pickerMode)
{
    setObjectName(QStringLiteral("AddrBookForm"));
    setWindowTitle(QStringLiteral("客户资料"));
    ADOQuery1 = &contacts_;
    if (!pickerMode_)
        AddrBookForm = this;
    else
        resize(960, 600);
    BuildControls();
    FormCreate();
}

TAddrBookForm::~TAddrBookForm()
{
    // The layout is saved here, while the controls still exist.
    FormDestroy();
    // The comparison keeps a picker that is being destroyed from clearing the pointer to the
    // shared window.
    if (AddrBookForm == this)
        AddrBookForm = nullptr;
}

// Creates the window from top to bottom: the group and count line, the tool bar, the quick
// queries, then a splitter with the grid above the detail panel. It loads no contacts.
void TAddrBookForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(Panel1);
    Label3 = new QLabel(QStringLiteral("分组:全部联系人"), Panel1);
    // The caption of a group is shown in this label. Plain text keeps a name that contains markup
    // from being formatted.
    Label3->setTextFormat(Qt::PlainText);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label2 = new QLabel(QStringLiteral("0条"), Panel1);
    Label5 = new QLabel(QStringLiteral("0"), Panel1);
    Label6 = new QLabel(ListMessage::SearchResult, Panel1);
    Label6->setStyleSheet(QStringLiteral("color: red"));
    Label6->hide();
    Edit1 = new QLineEdit(Panel1);
    Edit1->setReadOnly(true);
    Edit1->setPlaceholderText(QStringLiteral("全部分组"));
    // The field is read-only; a mouse press on it is caught in eventFilter and opens the group
    // tree.
    Edit1->installEventFilter(this);
    SpeedButton3 = new QToolButton(Panel1);
    SpeedButton3->setArrowType(Qt::DownArrow);
    Button9 = new QPushButton(QStringLiteral("确定(&O)"), Panel1);
    top->addWidget(Label3);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("[联系人总数："), Panel1));
    top->addWidget(Label2);
    top->addWidget(new QLabel(QStringLiteral("  已选择："), Panel1));
    top->addWidget(Label5);
    top->addWidget(new QLabel(QStringLiteral("条]"), Panel1));
    top->addSpacing(12);
    top->addWidget(Label6);
    top->addStretch();
    top->addWidget(Edit1);
    top->addWidget(SpeedButton3);
    top->addWidget(Button9);
    layout->addWidget(Panel1);
    connect(SpeedButton3, &QToolButton::clicked, this, &TAddrBookForm::SpeedButton3Click);
    connect(Button9, &QPushButton::clicked, this, &TAddrBookForm::Button9Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TAddrBookForm::Edit1Change);

    BuildCommandBar();
    layout->addWidget(ToolBar);

    BuildQuickQueryBar();
    layout->addWidget(Panel17);

    Splitter2 = new QSplitter(Qt::Vertical, this);
    auto *panel2 = new QSplitter(Qt::Horizontal, Splitter2);
    // The duplicates panel is created before the grid and so becomes the left pane. The stretch
    // factor below goes to index 1, the grid, which takes up the extra width.
    BuildDuplicatesPanel(panel2);
    DBGridEh1 = new QTableView(panel2);
    panel2->setStretchFactor(1, 1);
    panel2->setChildrenCollapsible(false);
    Panel4 = new QFrame(Splitter2);
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *detail = new QVBoxLayout(Panel4);
    detail->setContentsMargins(0, 0, 0, 0);
    detailPanel_ = new TContactDetailPanel(*Common, Panel4);
    detail->addWidget(detailPanel_);
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2, 1);
    SetUpGrid();

    // The bubble that shows the number of highlighted rows while dragging. As a child of the
    // grid's viewport it is placed in viewport coordinates.
    Panel11 = new QLabel(DBGridEh1->viewport());
    Panel11->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid gray; padding: 1px 4px"));
    Panel11->hide();

    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("给当前记录发短信"), this, [this] { ShowContactEditor(DBGridEh1->currentIndex().row()); });
    // PopupMenu2Popup recognises this entry by its object name N6, so the name must stay the same
    // in both places.
    PopupMenu2->addAction(QStringLiteral("给所有选中记录发短信"), this, &TAddrBookForm::Button5Click)
        ->setObjectName(QStringLiteral("N6"));
    PopupMenu2->addAction(QStringLiteral("给所有选中记录发送专项短信"), this, &TAddrBookForm::N1Click);
    PopupMenu2->addSeparator();
    QMenu *marks = PopupMenu2->addMenu(QStringLiteral("选择"));
    marks->addAction(QStringLiteral("全选"), this, &TAddrBookForm::N11Click);
    marks->addAction(QStringLiteral("全不选"), this, &TAddrBookForm::N12Click);
    marks->addAction(QStringLiteral("反选"), this, &TAddrBookForm::N13Click);
    marks->addSeparator();
    marks->addAction(QStringLiteral("范围内全选"), this, [this] { N15Click(MarkChange::All); });
    marks->addAction(QStringLiteral("范围内不选"), this, [this] { N15Click(MarkChange::None); });
    marks->addAction(QStringLiteral("范围内反选"), this, [this] { N15Click(MarkChange::Invert); });
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("显示/修改详细资料"), this, &TAddrBookForm::Button4Click);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TAddrBookForm::PopupMenu2Popup);
}

void TAddrBookForm::BuildQuickQueryBar()
{
    Panel17 = new QFrame(this);
    auto *bar = new QHBoxLayout(Panel17);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addWidget(new QLabel(QStringLiteral("快速查询"), Panel17));
    NewSpeedButton8 = new QPushButton(QStringLiteral("今日客户记录"), Panel17);
    NewSpeedButton12 = new QPushButton(QStringLiteral("本周客户记录"), Panel17);
    NewSpeedButton9 = new QPushButton(QStringLiteral("本月客户记录"), Panel17);
    // The period starts as the last ten days up to today.
    DateTimePicker1 = new QDateEdit(QDate::currentDate().addDays(-10), Panel17);
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), Panel17);
    for (QDateEdit *picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
    }
    NewSpeedButton10 = new QPushButton(QStringLiteral("查询时间段记录"), Panel17);
    Edit2 = new QLineEdit(Panel17);
    Edit2->setToolTip(QStringLiteral("可输入姓名的拼音首字母进行查询"));
    Edit2->setPlaceholderText(QStringLiteral("姓名或拼音首字母"));
    Edit2->setMaximumWidth(140);
    NewSpeedButton11 = new QPushButton(QStringLiteral("查询姓名"), Panel17);
    for (QPushButton *button : {NewSpeedButton8, NewSpeedButton12, NewSpeedButton9}) {
        button->setFlat(true);
        bar->addWidget(button);
    }
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("从"), Panel17));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), Panel17));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(NewSpeedButton10);
    bar->addSpacing(8);
    bar->addWidget(Edit2);
    bar->addWidget(NewSpeedButton11);
    bar->addStretch();
    connect(NewSpeedButton8, &QPushButton::clicked, this, &TAddrBookForm::NewSpeedButton8Click);
    connect(NewSpeedButton12, &QPushButton::clicked, this, &TAddrBookForm::NewSpeedButton12Click);
    connect(NewSpeedButton9, &QPushButton::clicked, this, &TAddrBookForm::NewSpeedButton9Click);
    connect(NewSpeedButton10, &QPushButton::clicked, this, &TAddrBookForm::NewSpeedButton10Click);
    connect(NewSpeedButton11, &QPushButton::clicked, this, &TAddrBookForm::NewSpeedButton11Click);
    // Pressing Enter in the name field does the same as the button beside it.
    connect(Edit2, &QLineEdit::returnPressed, this, &TAddrBookForm::NewSpeedButton11Click);
}

// Brings the new controls into their starting state. The send commands need the matching right and
// are hidden in a picker, whose own controls are the confirm button and the group field.
void TAddrBookForm::FormCreate()
{
    contacts_.Close();
    ReadFields();
    RestoreLayout();
    Button1->setVisible(true);
    Button5->setVisible(!pickerMode_ && Common->CanSms);
    dxBarButton7->setVisible(!pickerMode_ && Common->CanFax);
    dxBarButton1->setVisible(!pickerMode_ && Common->CanVoice);
    dxBarButton2->setVisible(!pickerMode_ && Common->CanPhone);
    dxBarButton3->setVisible(!pickerMode_ && Common->CanEmail);
    dxBarSubItem1->setVisible(!pickerMode_);
    Button9->setVisible(pickerMode_);
    Edit1->setVisible(pickerMode_);
    SpeedButton3->setVisible(pickerMode_);
    // A picker loads its contacts here because FormActivate skips pickers. The ticks are cleared
    // first, so the choice starts empty, and the detail panel is not used.
    if (pickerMode_) {
        ClearSelection();
        LoadContacts();
        Panel4->hide();
    }
    RestoreDetailHeight();
}

// Loads the shared list the first time it is really needed. It is reached from showEvent and from
// each activation of the window, so the tests must make repeated calls harmless: once the list is
// open, nothing happens. As long as it is not open, the next activation tries again.
void TAddrBookForm::FormActivate()
{
    if (!isVisible() || pickerMode_ || contacts_.IsOpen() || QCoreApplication::closingDown())
        return;
    LoadContacts();
}

void TAddrBookForm::FormDestroy()
{
    SaveLayout();
}

// Loads the list with the conditions held in state_ and goes to the first row. It reports a
// failure itself, with a count of 0 and a message, and returns nothing to the caller.
void TAddrBookForm::LoadContacts()
{
    // The first showing's activation arrives while the first load waits for the status line.
    if (loading_)
        return;
    // The flag is reset on every way out of the method, the early return after an error included.
    const QScopedValueRollback<bool> loading(loading_, true);
    session_.SetStatusText(ListMessage::Loading);
    // Gives the status line a chance to be painted before the query blocks the window. Keyboard
    // and mouse input is held back, but other events are delivered, which is why loading_ is
    // needed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = state_.LoadContacts();
    session_.SetStatusText(QString());
    // The wait cursor is removed before the error message, so the user does not meet it over the
    // dialog.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Label2->setText(QStringLiteral("0条"));
        InformQueryFailed(error);
        return;
    }
    ShowRow(0);
}

// Removes the ticks and turns a database error into a message and the result false.
bool TAddrBookForm::ClearSelection()
{
    try {
        state_.ClearSelection();
    } catch (const SqlError &error) {
        // Clearing the marks is the first step of loading a view.
        InformQueryFailed(error.Text());
        return false;
    }
    return true;
}

qint64 TAddrBookForm::CurrentContactId() const
{
    const int row = DBGridEh1->currentIndex().row();
    const QSqlRecord record = row < 0 ? QSqlRecord() : contacts_.Record(row);
    // An id of 0 means that there is no current contact.
    return record.isEmpty() ? 0 : record.value(QStringLiteral("编号")).toLongLong();
}

void TAddrBookForm::ToggleSelection()
{
    const int row = DBGridEh1->currentIndex().row();
    if (row >= 0)
        state_.ToggleSelection(row);
}

void TAddrBookForm::ContactSaved(int contactId)
{
    try {
        contacts_.RefreshContact(contactId);
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

// Passes the contact in this row on to the detail panel. The panel is told apart three cases: the
// list is closed, the row holds no record, or there is a contact whose numbers and addresses are
// copied out of the record. A picker keeps this panel hidden and returns at once.
void TAddrBookForm::ShowDetail(int row)
{
    if (pickerMode_)
        return;
    try {
        if (!contacts_.IsOpen()) {
            detailPanel_->ContactsClosed();
            return;
        }
        const QSqlRecord record = contacts_.Record(row);
        if (record.isEmpty()) {
            detailPanel_->SetContact(std::nullopt);
            return;
        }
        HistoryContact contact;
        contact.id = record.value(QStringLiteral("编号")).toInt();
        contact.mobile1 = record.value(QStringLiteral("移动电话1")).toString();
        contact.mobile2 = record.value(QStringLiteral("移动电话2")).toString();
        contact.phone1 = record.value(QStringLiteral("固定电话1")).toString();
        contact.phone2 = record.value(QStringLiteral("固定电话2")).toString();
        contact.fax = record.value(QStringLiteral("传真")).toString();
        contact.email = record.value(QStringLiteral("电子邮件地址")).toString();
        contact.attachments = record.value(QStringLiteral("附件")).toString();
        detailPanel_->SetContact(contact);
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

// The common end of the quick queries. The new condition replaces an earlier search or quick
// query, while the group condition stays in force. The red label appears only if the condition is
// not empty.
void TAddrBookForm::RunQuickQuery(const QString &condition)
{
    state_.ExtraCondition = condition;
    ClearAndLoad();
    Label6->setVisible(!state_.ExtraCondition.isEmpty());
}

void TAddrBookForm::NewSpeedButton8Click()
{
    RunQuickQuery(ContactPeriodCondition(Common->Dialect(), ContactPeriod::Today));
}

void TAddrBookForm::NewSpeedButton12Click()
{
    RunQuickQuery(ContactPeriodCondition(Common->Dialect(), ContactPeriod::ThisWeek));
}

void TAddrBookForm::NewSpeedButton9Click()
{
    RunQuickQuery(ContactPeriodCondition(Common->Dialect(), ContactPeriod::ThisMonth));
}

void TAddrBookForm::NewSpeedButton10Click()
{
    RunQuickQuery(ContactRangeCondition(DateTimePicker1->date(), DateTimePicker2->date()));
}

void TAddrBookForm::NewSpeedButton11Click()
{
    RunQuickQuery(ContactNameCondition(Common->Dialect(), Edit2->text()));
}

// Starts a new view: the ticks are cleared first, then the list is loaded. The result true says
// only that the ticks were cleared; LoadContacts reports its own failure, so a caller that needs
// the rows has to check contacts_.IsOpen().
bool TAddrBookForm::ClearAndLoad()
{
    if (!ClearSelection()) {
        // The marks of the new view could not be cleared: it is not shown half-ready.
        contacts_.Close();
        Label2->setText(QStringLiteral("0条"));
        return false;
    }
    LoadContacts();
    return true;
}

void TAddrBookForm::Button9Click()
{
    state_.PickerFilter = state_.BuildContactFilter();
    // The result has to be set before close(), which ends the loop in ShowModal. Closing the
    // window in another way leaves it at 2.
    modalResult_ = 1;
    close();
}

void TAddrBookForm::SpeedButton3Click()
{
    auto *dropDown = new TGroupTreeView(this);
    dropDown->ListWindow = this;
    // Edit1's position is relative to Panel1, so Panel1 does the conversion to screen coordinates.
    // The tree opens directly below the field.
    dropDown->move(Panel1->mapToGlobal(QPoint(Edit1->x(), Edit1->y() + Edit1->height())));
    dropDown->show();
    dropDown->activateWindow();
}

// Applies the group chosen in a picker. The change of the text is only the trigger; the ids come
// from state_.PickerGroupIds, which must therefore be set before the text changes.
void TAddrBookForm::Edit1Change()
{
    state_.GroupCondition = ContactGroupCondition(state_.PickerGroupIds);
    state_.ExtraCondition.clear();
    ClearAndLoad();
    Label6->hide();
}

// Shows the window and waits in a local event loop, since a plain QWidget has no exec(). The
// result is 1 when the choice was confirmed with Button9 and 2 otherwise.
int TAddrBookForm::ShowModal()
{
    modalResult_ = 2;
    setWindowModality(Qt::ApplicationModal);
    KeepOnScreen(this);
    show();
    QEventLoop loop;
    // closeEvent ends the loop through this pointer. It refers to a local variable and is reset as
    // soon as the loop has ended.
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    return modalResult_;
}

// Takes over the group chosen in the tree and drops any search. With load false only the
// conditions, the caption and the columns are set, and the contacts follow at a later load.
// groupId_ is kept as the group for new contacts.
void TAddrBookForm::GroupTreeChange(const ContactGroupSelection &selection, bool load)
{
    state_.GroupCondition = ContactGroupCondition(selection.ids);
    state_.ExtraCondition.clear();
    groupId_ = selection.id;
    if (load)
        ClearAndLoad();
    Label3->setText(QStringLiteral("分组:") + selection.caption);
    Label6->hide();
    ApplyGroupColumns(selection.fields);
}

// Handles the group field, the keys of the grid and the bubble shown while dragging. Returning
// true consumes an event, so Space, which toggles the tick, and Enter, which opens the editor, do
// not reach the grid. The mouse events of the grid pass on, because it needs them for selecting.
bool TAddrBookForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) {
        SpeedButton3Click();
        return true;
    }
    // The frozen columns are drawn by a view of their own, so both views have to react to the same
    // keys and mouse events. FrozenCols may be null.
    const bool grid = watched == DBGridEh1 || (FrozenCols && watched == FrozenCols->View());
    const bool gridViewport =
        watched == DBGridEh1->viewport() || (FrozenCols && watched == FrozenCols->View()->viewport());
    if (grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space) {
            ToggleSelection();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowContactEditor(DBGridEh1->currentIndex().row());
            return true;
        }
    }
    if (gridViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: bubbleArmed_ = true; break;
        case QEvent::MouseButtonRelease:
            bubbleArmed_ = false;
            Panel11->hide();
            break;
        case QEvent::MouseMove: {
            const int rows = int(DBGridEh1->selectionModel()->selectedRows().size());
            // The bubble needs a pressed button and more than one highlighted row. Dragging over
            // three rows shows 3, ten pixels to the right of the pointer; a single row shows
            // nothing.
            if (bubbleArmed_ && rows > 1) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                Panel11->setText(QString::number(rows));
                Panel11->adjustSize();
                Panel11->move(at.x() + 10, at.y());
                Panel11->show();
            }
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TAddrBookForm::closeEvent(QCloseEvent *event)
{
    // The shared instance lives for the whole run: closing only minimises its inner window. The
    // list itself stays hidden inside it: shown, it would bring the window back on the next
    // showing of the main window.
    if (!pickerMode_ && !QCoreApplication::closingDown() && parentWidget()) {
        event->ignore();
        parentWidget()->showMinimized();
        return;
    }
    // The loop exists only while ShowModal is waiting. Ending it lets ShowModal return the result
    // to its caller.
    if (modalLoop_)
        modalLoop_->quit();
    QWidget::closeEvent(event);
}

void TAddrBookForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing loads the list, once the group tree has set the group.
    if (!pickerMode_ && !contacts_.IsOpen())
        QTimer::singleShot(0, this, &TAddrBookForm::FormActivate);
}

void TAddrBookForm::changeEvent(QEvent *event)
{
    // The event comes when the window gains activation and when it loses it; only the gain may
    // load the list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void TAddrBookForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TAddrBookForm::InformQueryFailed(const QString &error)
{
    Inform(ListMessage::LoadFailed + error);
}

void TAddrBookForm::InformSaveFailed(const QString &error)
{
    Inform(ContactMessage::SaveFailed + error);
}
