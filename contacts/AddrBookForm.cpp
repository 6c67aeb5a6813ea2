#include "contacts/AddrBookForm.h"

#include "contacts/ContactDetailPanel.h"
#include "contacts/GroupTreeView.h"
#include "contacts/LinkManForm.h"
#include "contacts/LinkManRecord.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/ListQuery.h"
#include "core/ListSession.h"
#include "core/MessageBoxes.h"
#include "core/SearchForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlField>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TAddrBookForm *AddrBookForm = nullptr;

namespace {

const QString SaveFile = QStringLiteral("save.dat");
const QString GridSection = QStringLiteral("DbGrid");
const QString GridKey = QStringLiteral("AddrBookForm.DBGridEh1");
constexpr int DetailPanelHeight = 230;

// The grid's design: columns in their order with their widths (0: the grid's default).
struct GridColumn
{
    const char *name;
    int width;
};
const GridColumn GridColumns[] = {
    {"选择", 32},         {"姓名", 74},         {"性别", 0},          {"单位", 140},         {"移动电话1", 85},
    {"移动电话2", 78},    {"固定电话1", 94},    {"固定电话2", 94},    {"传真", 108},         {"部门", 59},
    {"职务", 0},          {"会员卡项", 100},    {"会员卡号", 110},    {"会员折扣", 80},      {"机会主题", 120},
    {"机会负责人", 100},  {"机会等级", 90},     {"阶段状态", 90},     {"机会描述", 150},     {"发展策略目的", 120},
    {"实施策略手段", 120}, {"策略实施描述", 150}, {"QQ", 120},          {"MSN", 120},          {"电子邮件地址", 125},
    {"地址", 130},        {"邮编", 0},          {"网址", 130},        {"生日", 87},          {"号码类型", 70},
    {"证件类型", 0},      {"证件号码", 0},      {"备注", 219},        {"生日提醒", 53},      {"分组名称", 100},
    {"客户记录日期", 0},
};
constexpr int CustomColumnWidth = 100;
constexpr int DefaultColumnWidth = 64;

bool IsDesignColumn(const QString &name)
{
    for (const GridColumn &column : GridColumns) {
        if (name == QString::fromUtf8(column.name))
            return true;
    }
    return false;
}

SearchFieldKind SearchKindOf(const ContactField &field, const QSqlRecord &record)
{
    if (field.boolean)
        return SearchFieldKind::Boolean;
    const int type = field.source >= 0 ? record.field(field.source).metaType().id() : QMetaType::QString;
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || field.name == QStringLiteral("生日")
        || field.name == QStringLiteral("客户记录日期"))
        return SearchFieldKind::DateTime;
    if (type == QMetaType::Int || type == QMetaType::LongLong)
        return SearchFieldKind::Integer;
    return SearchFieldKind::Text;
}

bool ContactEditorOpen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("LinkManForm") && window->isVisible())
            return true;
    }
    return false;
}

} // namespace

TAddrBookForm::TAddrBookForm(QWidget *owner) : TAddrBookForm(owner, false) {}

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
    BuildControls();
    FormCreate();
}

TAddrBookForm::~TAddrBookForm()
{
    FormDestroy();
    if (AddrBookForm == this)
        AddrBookForm = nullptr;
}

void TAddrBookForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(Panel1);
    Label3 = new QLabel(QStringLiteral("分组:全部联系人"), Panel1);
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

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->addAction(QStringLiteral(" 查询 "), this, &TAddrBookForm::Button3Click);
    ToolBar->addAction(QStringLiteral(" 刷新 "), this, &TAddrBookForm::Button6Click);
    layout->addWidget(ToolBar);

    BuildQuickQueryBar();
    layout->addWidget(Panel17);

    Splitter2 = new QSplitter(Qt::Vertical, this);
    DBGridEh1 = new QTableView(Splitter2);
    Panel4 = new QFrame(Splitter2);
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *detail = new QVBoxLayout(Panel4);
    detail->setContentsMargins(0, 0, 0, 0);
    detailPanel_ = new TContactDetailPanel(*Common, Panel4);
    detail->addWidget(detailPanel_);
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2, 1);
    SetUpGrid();

    Panel11 = new QLabel(DBGridEh1->viewport());
    Panel11->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid gray; padding: 1px 4px"));
    Panel11->hide();

    PopupMenu2 = new QMenu(this);
    QMenu *marks = PopupMenu2->addMenu(QStringLiteral("选择"));
    marks->addAction(QStringLiteral("全选"), this, &TAddrBookForm::N11Click);
    marks->addAction(QStringLiteral("全不选"), this, &TAddrBookForm::N12Click);
    marks->addAction(QStringLiteral("反选"), this, &TAddrBookForm::N13Click);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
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
    connect(Edit2, &QLineEdit::returnPressed, this, &TAddrBookForm::NewSpeedButton11Click);
}

void TAddrBookForm::SetUpGrid()
{
    DBGridEh1->setModel(&contacts_);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    DBGridEh1->setSortingEnabled(true);
    DBGridEh1->horizontalHeader()->setSortIndicatorShown(false);
    DBGridEh1->horizontalHeader()->setSectionsMovable(true);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    DBGridEh1->verticalHeader()->setVisible(false);
    DBGridEh1->installEventFilter(this);
    DBGridEh1->viewport()->installEventFilter(this);
    connect(DBGridEh1, &QTableView::clicked, this, &TAddrBookForm::DBGridEh1CellClick);
    connect(DBGridEh1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { ShowContactEditor(index.row()); });
    // Only stored columns sort; the looked-up ones show no marker.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const bool stored = column < contacts_.Fields().size() && contacts_.Fields()[column].kind == ContactField::Data;
        DBGridEh1->horizontalHeader()->setSortIndicatorShown(stored);
    });
    contacts_.BeforePost = [this](int row, const QString &field, const QVariant &, const QVariant &after) {
        LogInlineEdit(row, field, after);
    };
    contacts_.EditError = [this](const QString &error) { Inform(error); };
    connect(&contacts_, &QAbstractItemModel::modelReset, this, [this] {
        Label2->setText(QString::number(contacts_.RecordCount()) + QStringLiteral("条"));
        if (!layoutApplied_ && contacts_.columnCount() > 0) {
            RestoreLayout();
            ApplyGroupColumns(groupFields_);
        }
    });
    state_.SelectedCountChanged = [this](int count) { Label5->setText(QString::number(count)); };
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { contacts_.SetCurrentRow(current.row()); });
    connect(&contacts_, &ContactListModel::CurrentRowChanged, this, &TAddrBookForm::ShowDetail);
}

void TAddrBookForm::FormCreate()
{
    contacts_.Close();
    Button9->setVisible(pickerMode_);
    Edit1->setVisible(pickerMode_);
    SpeedButton3->setVisible(pickerMode_);
    if (pickerMode_) {
        ClearSelection();
        LoadContacts();
        Panel4->hide();
    }
    const int height =
        TIniFileRM(DataFolder::FilePath(SaveFile)).ReadInteger(QStringLiteral("SplitSize"), QStringLiteral("AddrBook1"),
                                                              DetailPanelHeight);
    Splitter2->setSizes({qMax(100, 600 - height), height});
}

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

void TAddrBookForm::RestoreLayout()
{
    QHeaderView *header = DBGridEh1->horizontalHeader();
    // The design widths were set for a 6-pixel digit; wider fonts get wider columns.
    const double scale = qMax(1.0, DBGridEh1->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) / 60.0);
    header->setDefaultSectionSize(int(DefaultColumnWidth * scale));
    for (int i = 0; i < contacts_.Fields().size(); ++i) {
        const ContactField &field = contacts_.Fields()[i];
        DBGridEh1->setColumnHidden(i, field.hidden);
        if (!IsDesignColumn(field.name))
            DBGridEh1->setColumnWidth(i, int(CustomColumnWidth * scale));
    }
    int visual = 0;
    for (const GridColumn &column : GridColumns) {
        const int logical = contacts_.FieldIndex(QString::fromUtf8(column.name));
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), visual++);
        if (column.width > 0)
            DBGridEh1->setColumnWidth(logical, int(column.width * scale));
    }
    // The saved layout wins over the design; it keeps order, widths and visibility.
    const QString saved = TIniFile(DataFolder::FilePath(SaveFile)).ReadString(GridSection, GridKey, QString());
    if (!saved.isEmpty())
        header->restoreState(QByteArray::fromBase64(saved.toLatin1()));
    header->setSortIndicatorShown(false);
    layoutApplied_ = true;
}

void TAddrBookForm::SaveLayout()
{
    try {
        if (layoutApplied_) {
            TIniFile(DataFolder::FilePath(SaveFile))
                .WriteString(GridSection, GridKey,
                             QString::fromLatin1(DBGridEh1->horizontalHeader()->saveState().toBase64()));
        }
        if (!pickerMode_ && Splitter2->sizes().size() == 2) {
            TIniFileRM(DataFolder::FilePath(SaveFile))
                .WriteInteger(QStringLiteral("SplitSize"), QStringLiteral("AddrBook1"), Splitter2->sizes().at(1));
        }
    } catch (const TIniWriteError &) {
        // A layout that cannot be kept is not worth a message at shut-down.
    }
}

void TAddrBookForm::LoadContacts()
{
    session_.SetStatusText(ListMessage::Loading);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = state_.LoadContacts();
    session_.SetStatusText(QString());
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Inform(ListMessage::LoadFailed + error);
        Label2->setText(QStringLiteral("0条"));
        return;
    }
    ShowRow(0);
}

void TAddrBookForm::ClearSelection()
{
    try {
        state_.ClearSelection();
    } catch (const SqlError &error) {
        Inform(error.Text());
    }
}

void TAddrBookForm::ToggleSelection()
{
    const int row = DBGridEh1->currentIndex().row();
    if (row >= 0)
        state_.ToggleSelection(row);
}

void TAddrBookForm::DBGridEh1CellClick(const QModelIndex &index)
{
    contacts_.SetCurrentRow(index.row());
    const bool firstColumn = DBGridEh1->horizontalHeader()->visualIndex(index.column()) == 0;
    if (firstColumn && DBGridEh1->hasFocus() && DBGridEh1->selectionModel()->selectedRows().size() <= 1)
        state_.ToggleSelection(index.row());
}

void TAddrBookForm::ShowDetail(int row)
{
    if (pickerMode_)
        return;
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
}

void TAddrBookForm::ShowContactEditor(int row)
{
    if (row < 0 || row >= contacts_.RecordCount()) {
        Inform(QStringLiteral("当前记录为空，无法操作"));
        return;
    }
    try {
        LinkManRecord record = LinkManRecord::ForContact(*Common, contacts_.KeyAt(row));
        TLinkManForm editor(this, *Common, record);
        if (editor.exec() == QDialog::Accepted) {
            contacts_.Refresh();
            ShowRow(row);
        }
    } catch (const SqlError &error) {
        Inform(error.Text());
    }
}

void TAddrBookForm::LogInlineEdit(int row, const QString &field, const QVariant &after)
{
    if (!LogsInlineEdit(field, ContactEditorOpen()))
        return;
    const QString name =
        field == QStringLiteral("姓名") ? after.toString() : contacts_.Value(row, QStringLiteral("姓名")).toString();
    Common->LogContactOperation(name, contacts_.KeyAt(row), 1);
}

void TAddrBookForm::RunQuickQuery(const QString &condition)
{
    state_.ExtraCondition = condition;
    ClearSelection();
    LoadContacts();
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

void TAddrBookForm::Button3Click()
{
    TSearchForm form(this, session_);
    const QSqlRecord stored = Common->ExecSql(QStringLiteral("select * from addrbook where 1=0")).record();
    if (!contacts_.IsOpen() && contacts_.Fields().isEmpty())
        return;
    const QList<ContactField> &fields = contacts_.Fields();
    for (int i = 1; i < fields.size(); ++i) {
        if (fields[i].hidden || fields[i].kind != ContactField::Data)
            continue;
        form.AddField(MakeSearchField(fields[i].label, fields[i].name, SearchKindOf(fields[i], stored),
                                      SearchKindOf(fields[i], stored) == SearchFieldKind::DateTime
                                          ? SearchDateTag::DateAndTime
                                          : 0));
    }
    form.SelectField(QStringLiteral("单位"));
    if (form.exec() != QDialog::Accepted)
        return;
    state_.ExtraCondition = form.Condition();
    ClearSelection();
    LoadContacts();
    if (contacts_.IsOpen() && contacts_.RecordCount() == 0)
        Inform(ListMessage::NothingFound);
    Label6->setVisible(!state_.ExtraCondition.isEmpty());
}

void TAddrBookForm::Button6Click()
{
    Label6->hide();
    state_.ExtraCondition.clear();
    ClearSelection();
    LoadContacts();
}

void TAddrBookForm::ChangeMarks(MarkChange change)
{
    if (!contacts_.IsOpen())
        return;
    const int row = DBGridEh1->currentIndex().row();
    try {
        state_.ChangeMarks(change);
    } catch (const SqlError &error) {
        Inform(error.Text());
        return;
    }
    ShowRow(row);
}

void TAddrBookForm::ShowRow(int row)
{
    if (contacts_.RecordCount() == 0)
        return;
    const int shown = qBound(0, row, contacts_.RecordCount() - 1);
    DBGridEh1->setCurrentIndex(contacts_.index(shown, DBGridEh1->currentIndex().column() < 0 ? 0 : DBGridEh1->currentIndex().column()));
    contacts_.SetCurrentRow(shown);
}

void TAddrBookForm::N11Click()
{
    ChangeMarks(MarkChange::All);
}

void TAddrBookForm::N12Click()
{
    ChangeMarks(MarkChange::None);
}

void TAddrBookForm::N13Click()
{
    ChangeMarks(MarkChange::Invert);
}

void TAddrBookForm::Button9Click()
{
    state_.PickerFilter = state_.BuildContactFilter();
    modalResult_ = 1;
    close();
}

void TAddrBookForm::SpeedButton3Click()
{
    auto *dropDown = new TGroupTreeView(this);
    dropDown->ListWindow = this;
    dropDown->move(Panel1->mapToGlobal(QPoint(Edit1->x(), Edit1->y() + Edit1->height())));
    dropDown->show();
    dropDown->activateWindow();
}

void TAddrBookForm::Edit1Change()
{
    state_.GroupCondition = ContactGroupCondition(state_.PickerGroupIds);
    ClearSelection();
    LoadContacts();
}

int TAddrBookForm::ShowModal()
{
    modalResult_ = 2;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    return modalResult_;
}

void TAddrBookForm::GroupTreeChange(const ContactGroupSelection &selection, bool load)
{
    state_.GroupCondition = ContactGroupCondition(selection.ids);
    state_.ExtraCondition.clear();
    if (load) {
        ClearSelection();
        LoadContacts();
    }
    Label3->setText(QStringLiteral("分组:") + selection.caption);
    Label6->hide();
    ApplyGroupColumns(selection.fields);
}

void TAddrBookForm::ApplyGroupColumns(const QString &groupFields)
{
    const QList<ContactField> &fields = contacts_.Fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].hidden || fields[i].name == QStringLiteral("选择"))
            continue;
        DBGridEh1->setColumnHidden(i, !GroupShowsColumn(groupFields, fields[i].label));
    }
    groupFields_ = groupFields;
}

bool TAddrBookForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) {
        SpeedButton3Click();
        return true;
    }
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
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
    if (watched == DBGridEh1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: bubbleArmed_ = true; break;
        case QEvent::MouseButtonRelease:
            bubbleArmed_ = false;
            Panel11->hide();
            break;
        case QEvent::MouseMove: {
            const int rows = int(DBGridEh1->selectionModel()->selectedRows().size());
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
    // The shared instance lives for the whole run: closing only minimises it.
    if (!pickerMode_ && !QCoreApplication::closingDown() && parentWidget()) {
        event->ignore();
        showMinimized();
        return;
    }
    if (modalLoop_)
        modalLoop_->quit();
    QWidget::closeEvent(event);
}

void TAddrBookForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void TAddrBookForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
