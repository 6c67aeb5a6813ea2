/*
 * Builds and runs a four-page contact editor that works on a private copy of the caller's row.
 * Bind enters a control under its column name in controls_, and the loading, saving and layout
 * steps find it there by that name. Values travel from working_ into the controls when the form is
 * created and back into working_ on OK, after the checks; once the row is stored it replaces the
 * caller's record. The chosen group supplies a field list that decides which widgets are visible
 * and which user-defined controls are rebuilt. Pages must be built before FormCreate runs, because
 * it fills the controls they bind.
 */
#include "contacts/LinkManForm.h"

#include "core/WindowOpeners.h"
#include "contacts/ContactColumns.h"
#include "contacts/ContactMessages.h"
#include "contacts/AddrBookForm.h"
#include "contacts/LinkManFieldBinding.h"
#include "contacts/LinkManGroupBox.h"
#include "core/ShellOpen.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/DigitKeyEventFilter.h"
#include "core/Gbk.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum class Kind { Edit, Combo, Date, ReadOnly, Memo };
// Selects the key filter that addPair installs: none, digits, or digits plus the hyphen.
enum class Keys { Any, Digits, PhoneDigits };

// One cell of a form page. The strings are narrow UTF-8 literals and are converted with fromUtf8
// where they are used. column is the key for Bind and must match the database column, while label
// is only displayed: 地址 is shown as 联系地址.
struct FieldSpec
{
    const char *column;
    const char *label;
    Kind kind = Kind::Edit;
    Keys keys = Keys::Any;
    const char *items = nullptr; // drop-down entries, "|"-separated
};

// The fields of the first page, two to a line, in reading order; null: an empty cell.
const FieldSpec MainFields[][2] = {
    {{"姓名", "姓名"}, {"性别", "性别", Kind::Combo, Keys::Any, "男|女"}},
    {{"单位", "工作单位"}, {"部门", "部门"}},
    {{"职务", "职务"}, {nullptr, nullptr}},
    {{"移动电话1", "移动电话1", Kind::Edit, Keys::Digits}, {"移动电话2", "移动电话2", Kind::Edit, Keys::Digits}},
    {{"固定电话1", "固定电话1", Kind::Edit, Keys::PhoneDigits}, {"固定电话2", "固定电话2", Kind::Edit, Keys::PhoneDigits}},
    {{"传真", "传真", Kind::Edit, Keys::PhoneDigits}, {nullptr, nullptr}},
    {{"会员卡项", "会员卡项"}, {"会员卡号", "会员卡号"}},
    {{"会员折扣", "会员折扣"}, {"QQ", "QQ"}},
    {{"MSN", "MSN"}, {"电子邮件地址", "电子邮件地址"}},
    {{"网址", "网址"}, {"生日", "生日", Kind::Date}},
    {{"地址", "联系地址"}, {"邮编", "邮编", Kind::Edit, Keys::Digits}},
    {{"证件类型", "证件类型", Kind::Combo, Keys::Any, "身份证|护照|军官证|驾驶证"}, {"证件号码", "证件号码"}},
};

// Laid out two to a line by BuildOtherPage, so the order here is the reading order on the page.
const FieldSpec ChanceFields[] = {
    {"机会主题", "机会主题"}, {"机会负责人", "机会负责人"}, {"机会等级", "机会等级"}, {"阶段状态", "阶段状态"},
};

const QString MobileHint = QStringLiteral("(↑移动电话字段里可填入手机号码或者小灵通号码，小灵通号必需包含区号，中间不能有'-')");
const QString PhoneHint =
    QStringLiteral("(↑电话号码和传真号码必需包含区号，区号和号码之间不能包含'-'，分机号用'-'连接)");

// Dynamic property on a memo holding the length of the text it was loaded with. LoadValues writes
// it and the textChanged handler in LimitToColumn reads it; while unset it reads as 0, and the
// column's own width alone sets the limit.
const char *const StoredLengthProperty = "storedLength";
const QString InvalidDateMessage = QStringLiteral("日期不正确，请按“年-月-日”输入，如 2001-05-06");

// User-defined text columns are created as nvarchar(50).
constexpr int CustomTextColumnWidth = 50;


// Fields whose controls the group layout never hides.
bool IsLaidOutField(const QString &column)
{
    // The note has a page of its own, so a group's field list does not touch it.
    return column != QStringLiteral("备注");
}

// Digits and Backspace, and "-" for fixed numbers and faxes.
class PhoneKeyEventFilter : public DigitKeyEventFilter
{
public:
    using DigitKeyEventFilter::DigitKeyEventFilter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false here lets the hyphen reach the edit box without asking the digit filter.
        // With Ctrl held the key is a shortcut rather than text, so it goes to the base class like
        // the others.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("-")
            && !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier))
            return false;
        return DigitKeyEventFilter::eventFilter(watched, event);
    }
};

// A wrapped line of help under the fields it explains; the caller puts it in followers_ so that it
// is hidden together with them.
QLabel *HintLabel(const QString &text, QWidget *parent)
{
    auto *hint = new QLabel(text, parent);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #000080;"));
    return hint;
}

} // namespace

// record is kept by reference and must outlive the dialog, while the editing happens in the copy
// working_. The order of the tabs matters: ShowCheckFailure relies on the main page being index 0,
// and Page1Change on the second page being index 1.
TLinkManForm::TLinkManForm(QWidget *owner, TCommon &common, LinkManRecord &record)
    : QDialog(owner), common_(common), record_(record), working_(record)
{
    // The contact list looks for this name: edits typed into its grid while the editor is open
    // are not logged, the editor logs its own saves.
    setObjectName(QStringLiteral("LinkManForm"));
    setWindowTitle(QStringLiteral("联系人资料"));
    auto *layout = new QVBoxLayout(this);
    page1_ = new QTabWidget(this);
    page1_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 80px; }"));
    layout->addWidget(page1_);

    auto *mainScroll = new QScrollArea(page1_);
    mainScroll->setWidgetResizable(true);
    auto *mainPage = new QWidget(mainScroll);
    BuildMainPage(mainPage);
    mainScroll->setWidget(mainPage);
    page1_->addTab(mainScroll, QStringLiteral("主要资料"));

    auto *otherPage = new QWidget(page1_);
    BuildOtherPage(otherPage);
    page1_->addTab(otherPage, QStringLiteral("其它资料"));

    auto *notePage = new QWidget(page1_);
    auto *noteLayout = new QVBoxLayout(notePage);
    auto *note = new QPlainTextEdit(notePage);
    noteLayout->addWidget(note);
    // No label is passed because the tab title already names the field.
    Bind(QStringLiteral("备注"), note, nullptr);
    page1_->addTab(notePage, QStringLiteral("备注"));

    customScroll_ = new QScrollArea(page1_);
    customContent_ = new QWidget(customScroll_);
    customScroll_->setWidget(customContent_);
    // RebuildCustomFields places its widgets at fixed positions and sizes the content itself. A
    // resizable scroll area would override that size, and the scroll range would no longer follow
    // the fields.
    customScroll_->setWidgetResizable(false);
    page1_->addTab(customScroll_, QStringLiteral("自定义资料"));

    auto *buttons = new QHBoxLayout;
    auto *mailButton = new QPushButton(QStringLiteral("发送邮件"), this);
    auto *smsButton = new QPushButton(QStringLiteral("发送短信"), this);
    auto *faxButton = new QPushButton(QStringLiteral("发送传真"), this);
    okButton_ = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    // In a dialog an auto-default button takes over the Enter key while it has the focus.
    // Switching that off here keeps Enter on the OK button.
    for (QPushButton *button : {mailButton, smsButton, faxButton})
        button->setAutoDefault(false);
    okButton_->setDefault(true);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(mailButton);
    buttons->addWidget(smsButton);
    buttons->addWidget(faxButton);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(mailButton, &QPushButton::clicked, this, &TLinkManForm::Button4Click);
    connect(smsButton, &QPushButton::clicked, this, &TLinkManForm::Button5Click);
    connect(faxButton, &QPushButton::clicked, this, &TLinkManForm::Button6Click);
    connect(okButton_, &QPushButton::clicked, this, &TLinkManForm::Button1Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(page1_, &QTabWidget::currentChanged, this, &TLinkManForm::Page1Change);
    // groupBox_ is created by BuildMainPage, so this connection has to come after the pages are
    // built.
    connect(groupBox_, &LinkManGroupBox::closedUp, this, &TLinkManForm::dxDBLookupTreeView1CloseUp);

    page1_->setCurrentIndex(0);
    resize(680, 600);
    // Has to be last: it loads values into the bound controls and applies the group's layout to
    // them.
    FormCreate();
}

TLinkManForm::~TLinkManForm()
{
    // The query lives in the shared TCommon and not in the dialog. Closing it here makes the next
    // editor open it anew in FormCreate instead of finding it already open.
    common_.CustomFieldQue.Close();
}

// Fills a grid of four columns, label and control twice over. The lambdas share the running row,
// so the order of the calls below is the order on screen.
void TLinkManForm::BuildMainPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(8);
    int row = 0;

    // column is the half of the line, 0 or 1. The label goes to grid column column * 2 and the
    // control to the one after it: 部门 is the second of its pair, so its label is in column 2 and
    // its editor in column 3.
    auto addPair = [&](const FieldSpec &spec, int column) {
        if (!spec.column)
            return;
        const QString name = QString::fromUtf8(spec.column);
        auto *label = new QLabel(QString::fromUtf8(spec.label), page);
        QWidget *control = nullptr;
        switch (spec.kind) {
        case Kind::Combo: {
            auto *combo = new QComboBox(page);
            // Editable, so a value outside the list can be typed. It also gives the combo the
            // inner line edit that LimitToColumn needs to limit its length.
            combo->setEditable(true);
            combo->addItems(QString::fromUtf8(spec.items).split(QLatin1Char('|')));
            control = combo;
            break;
        }
        case Kind::Date:
            control = NewOptionalDateEdit(page);
            break;
        default:
            control = new QLineEdit(page);
            break;
        }
        // The phone filter gets the control as its parent and is deleted with it.
        if (spec.keys == Keys::Digits)
            DigitKeyEventFilter::InstallOn(control);
        else if (spec.keys == Keys::PhoneDigits)
            control->installEventFilter(new PhoneKeyEventFilter(control));
        grid->addWidget(label, row, column * 2);
        Bind(name, control, label);
        if (name == QStringLiteral("单位")) {
            auto *box = new QHBoxLayout;
            box->setContentsMargins(0, 0, 0, 0);
            auto *search = new QPushButton(QStringLiteral("搜索"), page);
            search->setAutoDefault(false);
            search->setFixedWidth(search->fontMetrics().horizontalAdvance(search->text()) + 24);
            connect(search, &QPushButton::clicked, this, &TLinkManForm::Button3Click);
            box->addWidget(control, 1);
            box->addWidget(search);
            grid->addLayout(box, row, column * 2 + 1);
            // As a follower the button is hidden and shown with 单位 when the group's layout
            // changes.
            followers_[name].append(search);
        } else if (name == QStringLiteral("生日")) {
            auto *box = new QHBoxLayout;
            box->setContentsMargins(0, 0, 0, 0);
            auto *remind = new QCheckBox(QStringLiteral("生日提醒"), page);
            box->addWidget(control, 1);
            box->addWidget(remind);
            grid->addLayout(box, row, column * 2 + 1);
            // The check box is bound under its own column, so it is loaded and saved like other
            // fields. Its visibility, however, follows 生日 through followers_, and ApplyFieldLayout
            // skips its own name.
            Bind(QStringLiteral("生日提醒"), remind, nullptr);
            followers_[name].append(remind);
        } else {
            grid->addWidget(control, row, column * 2 + 1);
        }
    };

    auto addPairs = [&](const FieldSpec (&pair)[2]) {
        addPair(pair[0], 0);
        addPair(pair[1], 1);
        ++row;
    };

    addPairs(MainFields[0]);
    auto *groupLabel = new QLabel(QStringLiteral("所属分组"), page);
    // The group box is not bound to a column. FormCreate sets its selection, and Button1Click
    // turns the choice into 分组编号 and UserId.
    groupBox_ = new LinkManGroupBox(page);
    grid->addWidget(groupLabel, row, 0);
    grid->addWidget(groupBox_, row, 1, 1, 3);
    ++row;
    addPairs(MainFields[1]);
    addPairs(MainFields[2]);
    addPairs(MainFields[3]);
    auto *mobileHint = HintLabel(MobileHint, page);
    grid->addWidget(mobileHint, row++, 0, 1, 4);
    // The hint belongs to the first mobile number alone: a group that hides 移动电话1 hides the hint
    // even if 移动电话2 stays visible.
    followers_[QStringLiteral("移动电话1")].append(mobileHint);

    auto *classLabel = new QLabel(QStringLiteral("号码类型"), page);
    numberClass_ = new QLineEdit(page);
    numberClass_->setReadOnly(true);
    numberClass_->setEnabled(false);
    grid->addWidget(classLabel, row, 0);
    grid->addWidget(numberClass_, row, 1);
    labels_.insert(QStringLiteral("号码类型"), classLabel);
    // This field has no entry in controls_, because its text comes from a lookup and is not a
    // value to save. ApplyFieldLayout therefore finds it through followers_, whose keys it adds to
    // the list of columns.
    followers_[QStringLiteral("号码类型")] = {classLabel, numberClass_};
    ++row;
    addPairs(MainFields[4]);
    addPairs(MainFields[5]);
    auto *phoneHint = HintLabel(PhoneHint, page);
    grid->addWidget(phoneHint, row++, 0, 1, 4);
    followers_[QStringLiteral("固定电话1")].append(phoneHint);
    // The rows up to index 5 were placed above with hints and extra fields between them; the rest,
    // 6 to 11, follow without a break.
    for (int i = 6; i < int(std::size(MainFields)); ++i)
        addPairs(MainFields[i]);

    auto *colorCaption = new QLabel(QStringLiteral("联系人列表显示颜色"), page);
    colorLabel_ = new QLabel(QStringLiteral(" 点击修改"), page);
    // Without this the label would not paint its palette's Window colour, which is how
    // SetListColor shows the choice.
    colorLabel_->setAutoFillBackground(true);
    colorLabel_->setFrameShape(QFrame::Box);
    colorLabel_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns the mouse release into Label23Click.
    colorLabel_->installEventFilter(this);
    grid->addWidget(colorCaption, row, 0);
    grid->addWidget(colorLabel_, row, 1);
    auto *dateLabel = new QLabel(QStringLiteral("客户记录日期"), page);
    auto *dateEdit = new QLineEdit(page);
    dateEdit->setReadOnly(true);
    grid->addWidget(dateLabel, row, 2);
    grid->addWidget(dateEdit, row, 3);
    Bind(QStringLiteral("客户记录日期"), dateEdit, dateLabel);
    ++row;
    // The empty row after the last one takes up spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(row, 1);

    // The look-ups work only after the rows above have bound these fields. The double-clicks are
    // picked up in eventFilter.
    if (QWidget *web = controls_.value(QStringLiteral("网址"))) {
        web->setToolTip(QStringLiteral("双击打开网址"));
        web->installEventFilter(this);
    }
    if (QWidget *qq = controls_.value(QStringLiteral("QQ")))
        qq->installEventFilter(this);
}

// The four points boxes are read-only and unbound, so LoadValues and SaveValues pass them by;
// Page1Change fills them when the page is first shown. The other controls here are bound like
// those of the main page.
void TLinkManForm::BuildOtherPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);

    auto *pointsBox = new QGroupBox(QStringLiteral("积分管理"), page);
    auto *pointsGrid = new QGridLayout(pointsBox);
    // The order must match the columns of the select in Page1Change, which assigns its results to
    // points_ by position.
    const char *const pointCaptions[] = {"累计消费金额", "累计积分", "已转换积分", "可消费积分"};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(pointsBox);
        edit->setReadOnly(true);
        edit->setStyleSheet(QStringLiteral("background: #e8e8e8;"));
        points_.append(edit);
        // Each half line has three grid columns: caption, box and unit. For i = 3 this gives row
        // 1, with the caption in column 3 and the box in column 4.
        pointsGrid->addWidget(new QLabel(QString::fromUtf8(pointCaptions[i]), pointsBox), i / 2, (i % 2) * 3);
        pointsGrid->addWidget(edit, i / 2, (i % 2) * 3 + 1);
        if (i == 0)
            pointsGrid->addWidget(new QLabel(QStringLiteral("元"), pointsBox), 0, 2);
    }
    layout->addWidget(pointsBox);

    auto *chanceBox = new QGroupBox(QStringLiteral("销售机会"), page);
    auto *chanceGrid = new QGridLayout(chanceBox);
    for (int i = 0; i < int(std::size(ChanceFields)); ++i) {
        auto *label = new QLabel(QString::fromUtf8(ChanceFields[i].label), chanceBox);
        auto *edit = new QLineEdit(chanceBox);
        // Two pairs to a line: i = 3 lands in row 1, with its label in column 2 and its edit in
        // column 3.
        chanceGrid->addWidget(label, i / 2, (i % 2) * 2);
        chanceGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        Bind(QString::fromUtf8(ChanceFields[i].column), edit, label);
    }
    auto *descriptionLabel = new QLabel(QStringLiteral("机会描述"), chanceBox);
    auto *description = new QPlainTextEdit(chanceBox);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setMaximumHeight(70);
    chanceGrid->addWidget(descriptionLabel, 2, 0);
    chanceGrid->addWidget(description, 2, 1, 1, 3);
    Bind(QStringLiteral("机会描述"), description, descriptionLabel);
    layout->addWidget(chanceBox);

    auto *strategyBox = new QGroupBox(QStringLiteral("客户策略"), page);
    auto *strategyGrid = new QGridLayout(strategyBox);
    strategyGrid->setColumnStretch(1, 1);
    strategyGrid->setColumnStretch(3, 1);
    const struct
    {
        const char *column;
        const char *items;
    } strategies[] = {
        {"发展策略目的", "发展成为直销客户|发展成为经销商|发展成为合作伙伴|发展成为供应商"},
        {"实施策略手段", "建立价格策略|撰写促销方案|了解客户需求|圈定客户立项目"},
    };
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(strategies[i].column), strategyBox);
        auto *combo = new QComboBox(strategyBox);
        combo->setEditable(true);
        combo->addItems(QString::fromUtf8(strategies[i].items).split(QLatin1Char('|')));
        strategyGrid->addWidget(label, 0, i * 2);
        strategyGrid->addWidget(combo, 0, i * 2 + 1);
        Bind(QString::fromUtf8(strategies[i].column), combo, label);
    }
    auto *planLabel = new QLabel(QStringLiteral("策略实施描述"), strategyBox);
    auto *plan = new QPlainTextEdit(strategyBox);
    plan->setMaximumHeight(70);
    strategyGrid->addWidget(planLabel, 1, 0);
    strategyGrid->addWidget(plan, 1, 1, 1, 3);
    Bind(QStringLiteral("策略实施描述"), plan, planLabel);
    layout->addWidget(strategyBox);
    layout->addStretch();
}

// Makes a control known under its column. A null label means that something else captions the
// control, such as a check box's own text or a page title. Binding a second control to the same
// column would replace the first in controls_.
void TLinkManForm::Bind(const QString &column, QWidget *control, QLabel *label)
{
    controls_.insert(column, control);
    if (label)
        labels_.insert(column, label);
    LimitToColumn(column, control);
}

// Applies the column's width to line edits, editable combos and memos; date boxes and check boxes
// are left as they are. A width of 0 or less means no limit. User-defined fields do not pass
// through here, as RebuildCustomFields sets their length itself.
void TLinkManForm::LimitToColumn(const QString &column, QWidget *control)
{
    const ColumnWidth width = ContactColumnWidth(column);
    if (width.width <= 0)
        return;
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (edit) {
        LimitToColumnWidth(edit, column);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        // QPlainTextEdit has no maximum length, so the text is trimmed after the change. The memo
        // is also the context object, which ends the connection with it. Removing text fires
        // textChanged again, and the handler then checks the shortened text.
        connect(memo, &QPlainTextEdit::textChanged, memo, [memo, column] {
            // A stored text longer than the column keeps its length; it only may not grow.
            const QString text = memo->toPlainText();
            // The larger of the loaded length and what the column can take. If the column fits 100
            // characters and 120 were stored, the limit is 120; typing one more makes 121 and an
            // excess of 1, so one character before the cursor goes.
            const int limit = qMax(memo->property(StoredLengthProperty).toInt(), int(FitToColumn(column, text).size()));
            const int excess = int(text.size()) - limit;
            if (excess <= 0)
                return;
            // What was just typed or pasted past the width is taken out again.
            QTextCursor cursor = memo->textCursor();
            // New text ends at the cursor, so the excess is selected backwards from there. The
            // qMin keeps the selection from reaching past the start of the text.
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, qMin(excess, cursor.position()));
            cursor.removeSelectedText();
        });
    }
}

// The order matters. The groups must be listed before one can be selected, and the selection and
// the custom column types must be in place before ApplyFieldLayout uses them. User-defined
// controls do not exist yet during LoadValues; they get their values from working_ when the layout
// creates them.
void TLinkManForm::FormCreate()
{
    if (!common_.CustomFieldQue.IsOpen())
        common_.CustomFieldQue.Open();
    customColumnTypes_ = ReadCustomColumns(common_, common_.CustomFieldQue.record());
    LoadGroups();
    groupBox_->SetCurrentGroup(working_.Value(QStringLiteral("分组编号")).toInt());
    LoadValues();
    ApplyFieldLayout();
    SetListColor(StoredContactColor(working_.Value(QStringLiteral("Color"))));
}

// The SQL depends on the user's rights, so the contact's stored group may be absent from the list.
// CurrentGroupFields and Button1Click both handle that case.
void TLinkManForm::LoadGroups()
{
    const ContactGroupList groups = LoadContactGroups(
        common_, ContactGroupDropDownSql(common_.Dialect(), common_.IsAdmin, common_.AddrBookUsers));
    groupBox_->SetGroups(groups.Rows());
}

// Copies working_ into the bound controls. A column the row does not have is skipped, and
// SaveValues skips it as well.
void TLinkManForm::LoadValues()
{
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (!working_.HasColumn(it.key()))
            continue;
        QVariant value = working_.Value(it.key());
        // The stored value may be text or a real date-time: its text is parsed first, and the
        // variant's own conversion is used if that fails.
        if (it.key() == QStringLiteral("客户记录日期") && !value.isNull())
            value = CommonFormats::DateTimeText(CommonFormats::ParseDateTime(value.toString()).isValid()
                                                    ? CommonFormats::ParseDateTime(value.toString())
                                                    : value.toDateTime());
        // A stored text longer than its column (written by another program) is shown whole.
        QLineEdit *edit = qobject_cast<QLineEdit *>(it.value());
        if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            edit = combo->lineEdit();
        // Must come before the value is set, since QLineEdit cuts text to its maximum length. A
        // box limited to 20 that receives 26 stored characters is widened to 26.
        if (edit && edit->maxLength() < value.toString().size())
            edit->setMaxLength(int(value.toString().size()));
        // Also set ahead of the text: setting the text fires textChanged, and the handler reads
        // this property to work out its limit.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(it.value()))
            memo->setProperty(StoredLengthProperty, int(value.toString().size()));
        SetControlValue(it.value(), value);
    }
    ShowNumberClass();
}

// The row holds only the class number, and the name is looked up in NumType. A null number or one
// without a row there leaves the box empty.
void TLinkManForm::ShowNumberClass()
{
    const QVariant classId = working_.Value(QStringLiteral("号码类型编号"));
    QString name;
    if (!classId.isNull()) {
        QSqlQuery query = common_.ExecSql(QStringLiteral("select 号码类型 from NumType where 编号=?"), {classId.toInt()});
        if (query.next())
            name = query.value(0).toString();
    }
    numberClass_->setText(name);
}

// Moves the controls' values into working_; nothing reaches the database until Button1Click calls
// Store. Fields hidden by the group's layout are still in controls_, so they are written back too
// and keep their values.
void TLinkManForm::SaveValues()
{
    KeepCustomValues();
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QString &column = it.key();
        // The record date's box holds reformatted display text, which must not replace the stored
        // value.
        if (!working_.HasColumn(column) || column == QStringLiteral("客户记录日期"))
            continue;
        const QVariant value = ControlValue(it.value());
        // An empty text box over a null column is left alone, so opening and saving does not turn
        // null into an empty string. If the column held "abc" and the user cleared it, the empty
        // text is written.
        if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty() && working_.Value(column).isNull())
            continue;
        working_.SetValue(column, value);
    }
}

// Saves the user-defined fields into working_. RebuildCustomFields calls this before it deletes
// the controls, so that typed values survive a change of group.
void TLinkManForm::KeepCustomValues()
{
    for (const QString &column : std::as_const(customColumns_)) {
        if (QWidget *control = controls_.value(column))
            working_.SetValue(column, ControlValue(control));
    }
}

void TLinkManForm::dxDBLookupTreeView1CloseUp()
{
    // Finding the group's fields may run a query. The error is caught here because an exception
    // must not leave a slot and travel through Qt's event handling.
    try {
        ApplyFieldLayout();
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
    }
}

// Shows or hides each field with its label and followers, then rebuilds the user-defined page.
// Hiding does not clear a control, so switching to another group and back keeps what was typed.
void TLinkManForm::ApplyFieldLayout()
{
    const QStringList fieldList = GroupFieldList(CurrentGroupFields());
    QStringList columns = controls_.keys();
    for (auto it = followers_.cbegin(); it != followers_.cend(); ++it) {
        if (!columns.contains(it.key()))
            columns.append(it.key());
    }
    for (const QString &column : std::as_const(columns)) {
        // User-defined columns are rebuilt below instead of being toggled. The reminder box
        // already follows 生日; judging it by its own name as well would make the result depend on
        // the order of the hash keys.
        if (!IsLaidOutField(column) || customColumns_.contains(column) || column == QStringLiteral("生日提醒"))
            continue;
        const bool shown = IsFieldShown(fieldList, column);
        for (QWidget *widget : FieldWidgets(column))
            widget->setVisible(shown);
    }
    RebuildCustomFields(fieldList);
}

// Id 0 means that no listed group is selected. The stored group's fields are then read from the
// table, and the result is an empty text if it has no row.
QString TLinkManForm::CurrentGroupFields()
{
    const ContactGroupRow group = groupBox_->CurrentGroup();
    if (group.id != 0)
        return group.fields;
    // A stored group that the list does not offer still decides the layout.
    QSqlQuery row = common_.ExecSql(QStringLiteral("select fields from addrbookgroup where 编号=?"),
                                    {working_.Value(QStringLiteral("分组编号")).toInt()});
    return row.next() ? row.value(0).toString() : QString();
}

// Joins followers, control and label without duplicates; the label of 号码类型, for example, is in
// both followers_ and labels_.
QList<QWidget *> TLinkManForm::FieldWidgets(const QString &column) const
{
    QList<QWidget *> widgets = followers_.value(column);
    if (QWidget *control = controls_.value(column); control && !widgets.contains(control))
        widgets.append(control);
    if (QLabel *label = labels_.value(column); label && !widgets.contains(label))
        widgets.append(label);
    return widgets;
}

// Replaces the user-defined controls with those of the given field list. Typed values go to
// working_ first, then the old controls leave the maps, and only then are they deleted, so no map
// keeps a pointer to a deleted widget.
void TLinkManForm::RebuildCustomFields(const QStringList &fieldList)
{
    KeepCustomValues();
    for (const QString &column : std::as_const(customColumns_)) {
        controls_.remove(column);
        labels_.remove(column);
    }
    customColumns_.clear();
    // Direct children only: a date box deletes its own inner widgets, and listing those as well
    // would delete them twice.
    qDeleteAll(customContent_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    // Lower edge of what has been placed so far, used to size the scrolled content. A last control
    // at top 40 gives 72, and a content height of 82.
    int bottom = 10;
    for (const CustomFieldPlacement &placement : PlaceCustomFields(customColumnTypes_, fieldList)) {
        QLabel *label = nullptr;
        // A negative labelTop means that the field gets no separate label.
        if (placement.labelTop >= 0) {
            label = new QLabel(placement.column, customContent_);
            // Keeps a column name that looks like markup from being rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            label->move(CustomFieldLeft, placement.labelTop);
            // Widgets added to a parent that is already visible stay hidden until they are shown
            // explicitly.
            label->show();
            bottom = placement.labelTop + 16;
        }
        QWidget *control = nullptr;
        switch (placement.kind) {
        case CustomFieldKind::Text: {
            auto *edit = new QLineEdit(customContent_);
            edit->setMaxLength(CustomTextColumnWidth);
            control = edit;
            break;
        }
        case CustomFieldKind::DateTime:
            control = NewOptionalDateEdit(customContent_);
            break;
        case CustomFieldKind::Bool:
            control = new QCheckBox(placement.column, customContent_);
            break;
        case CustomFieldKind::Other:
            break;
        }
        // A column of another type gets no control and is not registered, so the editor neither
        // loads nor overwrites its value.
        if (!control)
            continue;
        control->setGeometry(CustomFieldLeft, placement.controlTop, placement.controlWidth, 24);
        control->show();
        bottom = placement.controlTop + 32;
        controls_.insert(placement.column, control);
        if (label)
            labels_.insert(placement.column, label);
        customColumns_.append(placement.column);
        // working_ holds either the loaded value or the one KeepCustomValues saved at the start of
        // this rebuild.
        if (working_.HasColumn(placement.column))
            SetControlValue(control, working_.Value(placement.column));
    }
    customContent_->resize(360, bottom + 10);
}

QWidget *TLinkManForm::FieldControl(const QString &column) const
{
    return controls_.value(column);
}

QLabel *TLinkManForm::FieldLabel(const QString &column) const
{
    return labels_.value(column);
}

// Reads what is on screen and not working_, so the checks in Button1Click see edits that
// SaveValues has not moved yet.
QString TLinkManForm::TypedText(const QString &column) const
{
    return ControlValue(controls_.value(column)).toString();
}

// Checks, collects, stores, and only then reports success. Each failed step returns with the
// dialog still open and the caller's record unchanged.
void TLinkManForm::Button1Click()
{
    // Pressing Enter leaves the focus in the field being typed in; moving it away first sends that
    // field its focus-out before the values are read.
    okButton_->setFocus();
    const LinkManCheck check = CheckLinkMan(TypedText(QStringLiteral("姓名")), TypedText(QStringLiteral("移动电话1")),
                                            TypedText(QStringLiteral("移动电话2")), groupBox_->CurrentGroup().id);
    if (check != LinkManCheck::Passed) {
        ShowCheckFailure(check);
        return;
    }
    // Date() returns null for unreadable text, so without this check a mistyped date would be
    // saved as no date. The page is switched before the focus is set, because the box may be on a
    // page that is not showing.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        auto *date = qobject_cast<OptionalDateEdit *>(it.value());
        if (date && date->HasInvalidText()) {
            Inform(InvalidDateMessage);
            page1_->setCurrentWidget(customContent_->isAncestorOf(date) ? customScroll_ : page1_->widget(0));
            date->setFocus();
            return;
        }
    }
    SaveValues();
    const ContactGroupRow group = groupBox_->CurrentGroup();
    // A listed group brings its owner along: the contact's UserId becomes the group's owner. With
    // neither a listed nor a stored group, the owner is emptied.
    if (group.id != 0) {
        working_.SetValue(QStringLiteral("分组编号"), group.id);
        working_.SetValue(QStringLiteral("UserId"), group.owner);
    } else if (working_.Value(QStringLiteral("分组编号")).toInt() == 0) {
        working_.SetValue(QStringLiteral("UserId"), QString());
    }
    // Otherwise the contact stays in a group this user cannot list, with its owner.
    working_.SetValue(QStringLiteral("Color"), ContactColorValue(listColor_));
    try {
        working_.Store(common_);
    } catch (const SqlError &error) {
        // The dialog stays open with what was typed, for another try.
        Inform(ContactMessage::SaveFailed + error.Text());
        return;
    }
    // Done only after Store has succeeded, so the caller receives the row as stored, and a failed
    // attempt leaves its copy alone.
    record_ = working_;
    // The contact list shows the stored row, whichever window opened the editor.
    if (AddrBookForm)
        AddrBookForm->ContactSaved(working_.Id());
    accept();
}

// The controls concerned are all on the first page, so that page is brought up before the focus is
// set. A result not named below puts the focus on the group box.
void TLinkManForm::ShowCheckFailure(LinkManCheck check)
{
    Inform(LinkManCheckMessage(check));
    page1_->setCurrentIndex(0);
    QWidget *focus = groupBox_;
    if (check == LinkManCheck::NameMissing)
        focus = controls_.value(QStringLiteral("姓名"));
    else if (check == LinkManCheck::Mobile1Invalid)
        focus = controls_.value(QStringLiteral("移动电话1"));
    else if (check == LinkManCheck::Mobile2Invalid)
        focus = controls_.value(QStringLiteral("移动电话2"));
    if (focus)
        focus->setFocus();
}

// Reads the contact's totals when the second page is first shown, which spares the query if the
// page is never visited.
void TLinkManForm::Page1Change(int index)
{
    if (index != 1 || pointsRead_)
        return;
    // Set before the query, so a new contact (id 0) or one without a totals row also counts as
    // read. Only a failed query clears it again.
    pointsRead_ = true;
    const int id = working_.Id();
    if (id == 0)
        return;
    try {
        QSqlQuery query = common_.ExecSql(
            QStringLiteral("select amount_s, Inte_s, TranInte_s, BalInte_s from OrderSum_V where LinkManId =?"), {id});
        if (!query.next())
            return;
        for (int i = 0; i < points_.size(); ++i)
            points_[i]->setText(query.value(i).toString());
    } catch (const SqlError &error) {
        // Read again at the next visit.
        pointsRead_ = false;
        Inform(ListMessage::LoadFailed + error.Text());
    }
}

// step is 1 or -1. Adding count keeps the remainder from going negative: with 4 pages, index 0 and
// step -1 give (0 - 1 + 4) % 4 = 3. Hidden tabs are passed over, and the loop ends after one full
// round.
void TLinkManForm::SwitchPage(int step)
{
    const int count = page1_->count();
    int index = page1_->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (page1_->isTabVisible(index)) {
            page1_->setCurrentIndex(index);
            return;
        }
    }
}

void TLinkManForm::keyPressEvent(QKeyEvent *event)
{
    // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with Shift held is accepted as a
    // step back too.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        SwitchPage(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Serves the colour label and the 网址 and QQ boxes. The label's release is consumed, while a
// double-click is passed on after its action, so the edit box still handles it in its usual way.
bool TLinkManForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == colorLabel_ && event->type() == QEvent::MouseButtonRelease) {
        Label23Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == controls_.value(QStringLiteral("网址")))
            DBEdit17DblClick();
        else if (watched == controls_.value(QStringLiteral("QQ")))
            DBEdit16DblClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TLinkManForm::Button3Click()
{
    const QString company = TypedText(QStringLiteral("单位"));
    if (company.trimmed().isEmpty())
        return;
    if (!OpenWithDesktop(CompanySearchAddress(company)))
        Inform(QStringLiteral("无法打开搜索页面"));
}

void TLinkManForm::DBEdit17DblClick()
{
    const QString address = TypedText(QStringLiteral("网址"));
    if (address.trimmed().isEmpty())
        return;
    if (!OpenWithDesktop(address))
        Inform(QStringLiteral("只能打开网页地址或文档：") + address);
}

// The number is trimmed for the link but shown as typed in the message. An empty link counts as a
// failure and is not handed to the desktop.
void TLinkManForm::DBEdit16DblClick()
{
    const QString number = TypedText(QStringLiteral("QQ"));
    if (number.trimmed().isEmpty())
        return;
    const QString link = MessengerChatAddress(number.trimmed());
    if (link.isEmpty() || !QDesktopServices::openUrl(QUrl(link)))
        Inform(QStringLiteral("无法打开QQ聊天：") + number);
}

void TLinkManForm::Label23Click()
{
    const QColor chosen = ChooseColor(listColor_);
    // A cancelled colour dialog returns an invalid colour, and the current one is then kept.
    if (chosen.isValid())
        SetListColor(chosen);
}

// Changes only the form's own colour and its preview; Button1Click writes it to the row.
void TLinkManForm::SetListColor(const QColor &color)
{
    listColor_ = color;
    QPalette palette = colorLabel_->palette();
    palette.setColor(QPalette::Window, color);
    // Keeps the caption readable: dark blue #000080 has a lightness of about 64 and gets white
    // text, while white has 255 and gets black.
    palette.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
    colorLabel_->setPalette(palette);
}

QColor TLinkManForm::ChooseColor(const QColor &initial)
{
    return QColorDialog::getColor(initial, this, QStringLiteral("选择颜色"));
}

// Opens another window with one named argument. An unregistered window is reported before any
// database work is done, and a SqlError from either call below becomes a message and a false
// result.
bool TLinkManForm::OpenSender(const QString &window, const QString &argument, const QString &value)
{
    if (!WindowOpeners::IsRegistered(window)) {
        Inform(WindowOpeners::NotInstalledText());
        return false;
    }
    try {
        common_.RecoverEndedSends();
        return WindowOpeners::Open(this, window, {{argument, value}});
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return false;
    }
}

void TLinkManForm::Button4Click()
{
    OpenSender(WindowOpeners::Names::ComposeMail, QStringLiteral("Addresses"), working_.Text(QStringLiteral("电子邮件地址")));
}

// Hands over the first mobile number as it stands on screen, saved or not.
void TLinkManForm::Button5Click()
{
    OpenSender(WindowOpeners::Names::SendSms, QStringLiteral("Numbers"), TypedText(QStringLiteral("移动电话1")));
}

void TLinkManForm::Button6Click()
{
    OpenSender(WindowOpeners::Names::SendFax, QStringLiteral("Numbers"), TypedText(QStringLiteral("传真")));
}

// The form's messages go through this virtual method, so a subclass can replace the message box.
void TLinkManForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
