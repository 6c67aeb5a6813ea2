/*
 * Shows one memo in a dialog and writes it back when the user confirms. SetMemo spreads a
 * MemoRecord over the controls, and accept reads them back, checks them, saves, and only then
 * replaces memo_. Period and value are translated by MemoPeriodChoice in both directions, relative
 * to today by the program's clock. Linked contacts live in the grid while editing, each row
 * carrying its id, and reach the memo on accept. The pop-up is the same form with its period panel
 * hidden, which accept uses to tell the two modes apart.
 */
#include "calendar/CalendarEditForm.h"

#include "calendar/DateSelectForm.h"
#include "calendar/MemoGroups.h"
#include "calendar/LunarDateArithmetic.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/GroupTreeBox.h"
#include "core/MemoDueRule.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A digit typed into a full section of a time box replaces it: the box itself refuses a digit
// added to "09", so a click and typed digits would change nothing. Typed over the whole text
// (Ctrl+A), the digits start the hours: the box itself refuses a lone digit for "HH:mm".
class TypedDigitsReplaceSection : public QObject
{
public:
    // The box is also the parent, so the filter is deleted together with it.
    explicit TypedDigitsReplaceSection(QTimeEdit *edit) : QObject(edit), edit_(edit) {}

protected:
    // Only changes the selection and then lets the key through: the box itself puts the digit in
    // place of the selected section. With "09:30", the cursor in the hours and nothing selected, a
    // typed 1 finds two characters there, so the hours are selected first.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == edit_ && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            const QLineEdit *line = edit_->findChild<QLineEdit *>();
            const QDateTimeEdit::Section section = edit_->currentSection();
            // A box without a line edit makes this false, which keeps the tests below from using a
            // null pointer.
            const bool digit = typed.size() == 1 && typed.front().isDigit() && line;
            // Tested first because a selection of the whole text also counts as selected text. A
            // selection of only part of the text matches neither branch and is left to the box.
            if (digit && line->hasSelectedText() && line->selectedText() == line->text())
                edit_->setSelectedSection(edit_->sectionAt(0));
            else if (digit && !line->hasSelectedText() && edit_->sectionText(section).size() >= 2)
                edit_->setSelectedSection(section);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimeEdit *edit_;
};

// Counted in GBK bytes, not characters: 255 Chinese characters of two bytes each fill it, or 510
// ASCII ones.
constexpr int MostTextBytes = 510;
// Height of the form once the period panel is gone; the width stays as it was.
constexpr int PopupHeight = 374;

// The index in this list is cast to and from MemoPeriodItem, so the order must stay that of the
// enum.
const char *const PeriodItems[] = {"每周", "每月", "每日", "每年", "指定日", "每隔(天)", "本周", "下周", "本月", "下月"};

// The field is both the addrbook column that is read and the heading the user sees.
struct ContactColumn
{
    const char *field;
    int width;
};
const ContactColumn ContactColumns[] = {{"姓名", 60}, {"性别", 40}, {"移动电话1", 80},
                                        {"固定电话1", 80}, {"传真", 80}, {"单位", 140}};

// The entries count from 1 but the index from 0, so day 31 is index 30. The period controls
// exchange indexes, not the numbers shown.
QComboBox *NumberList(QWidget *parent, int count)
{
    auto *list = new QComboBox(parent);
    for (int i = 1; i <= count; ++i)
        list->addItem(QString::number(i));
    return list;
}

// Weekdays 1 to 7 stand at indexes 0 to 6.
QComboBox *WeekdayNames(QWidget *parent)
{
    auto *list = new QComboBox(parent);
    for (int weekday = 1; weekday <= 7; ++weekday)
        list->addItem(MemoDueRule::WeekdayName(weekday));
    return list;
}

// A page of words around the controls.
QWidget *Page(const QList<QWidget *> &parts)
{
    // Made without a parent: the stack or layout that takes the page becomes responsible for it,
    // and the layout here moves the parts under the page.
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    for (QWidget *part : parts)
        layout->addWidget(part);
    layout->addStretch();
    return page;
}

QLabel *Words(const char *text)
{
    return new QLabel(QString::fromUtf8(text));
}

} // namespace

// All controls must exist before LoadGroups and SetMemo, which use them without null checks. The
// groups come first so that SetMemo can select the memo's group among them.
TCalendarEditForm::TCalendarEditForm(TCommon &common, QWidget *parent) : QDialog(parent), common_(common)
{
    setWindowTitle(QStringLiteral("提醒设置"));
    TitleEdit = new QLineEdit(this);
    // This limit is in characters, unlike the byte limit of the text below.
    TitleEdit->setMaxLength(50);
    GroupBox = new GroupTreeBox(this);
    TextEdit = new QPlainTextEdit(this);
    connect(TextEdit, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = TextEdit->toPlainText();
        // setPlainText fires textChanged again, but the shortened text passes this test, so the
        // handler runs just once more.
        if (Gbk::ByteLength(text) > MostTextBytes)
            TextEdit->setPlainText(Gbk::LeftBytes(text, MostTextBytes));
    });
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("提醒标题"), TitleEdit);
    top->addRow(QStringLiteral("所属分组"), GroupBox);
    top->addRow(QStringLiteral("提醒内容"), TextEdit);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Goes to the override, which closes the dialog only after a successful save.
    connect(buttons, &QDialogButtonBox::accepted, this, &TCalendarEditForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildPeriodPanel());
    layout->addWidget(BuildContactBox());
    layout->addWidget(buttons);
    resize(507, 534);
    LoadGroups();
    // Starts the form on a blank memo, so it is usable even if no caller sets one; a later SetMemo
    // replaces it.
    SetMemo(MemoRecords::NewMemo(common.CurrentUserId, 0, QString(), common.Clock().date()));
}

// Ten choices share nine pages, so a choice's index is not its page number;
// MemoPeriodChoice::PageOfItem maps one to the other.
QWidget *TCalendarEditForm::BuildPeriodPanel()
{
    PeriodPanel = new QGroupBox(QStringLiteral("提醒周期"), this);
    PeriodChoice = new QComboBox(PeriodPanel);
    for (const char *item : PeriodItems)
        PeriodChoice->addItem(QString::fromUtf8(item));
    PeriodPages = new QStackedWidget(PeriodPanel);
    WeekdayList = WeekdayNames(PeriodPanel);
    DayList = NumberList(PeriodPanel, 31);
    YearMonthList = NumberList(PeriodPanel, 12);
    YearDayList = NumberList(PeriodPanel, 31);
    OnDayEdit = new QLineEdit(PeriodPanel);
    // The date can only come from SetMemo or the date picker, so the text keeps the form that
    // CommonFormats::DateText gives it and can be parsed back.
    OnDayEdit->setReadOnly(true);
    auto *choose = new QPushButton(QStringLiteral("选择"), PeriodPanel);
    connect(choose, &QPushButton::clicked, this, &TCalendarEditForm::ChooseDate);
    LunarLabel = new QLabel(QStringLiteral("该日农历："), PeriodPanel);
    EveryDaysEdit = new QLineEdit(QStringLiteral("1"), PeriodPanel);
    WeekList = WeekdayNames(PeriodPanel);
    ThisMonthList = NumberList(PeriodPanel, 31);
    NextMonthList = NumberList(PeriodPanel, 31);
    // The order of these addWidget calls fixes the page numbers that PageOfItem must return.
    PeriodPages->addWidget(Page({Words("每周的"), WeekdayList, Words("提醒")}));
    PeriodPages->addWidget(Page({Words("每月的"), DayList, Words("日提醒")}));
    PeriodPages->addWidget(Page({Words("提醒有效期内，每日都将提醒")}));
    PeriodPages->addWidget(Page({Words("每年的"), YearMonthList, Words("月"), YearDayList, Words("日提醒")}));
    PeriodPages->addWidget(Page({Words("该日提醒："), OnDayEdit, choose, LunarLabel}));
    PeriodPages->addWidget(Page({Words("从有效日开始每隔"), EveryDaysEdit, Words("天提醒")}));
    PeriodPages->addWidget(Page({WeekList}));
    PeriodPages->addWidget(Page({Words("本月"), ThisMonthList, Words("号")}));
    PeriodPages->addWidget(Page({Words("下月"), NextMonthList, Words("号")}));
    // Connected after the items are added: the first addItem moves the index from -1 to 0, and the
    // slot would then use StartDate and EndDate, which are created below.
    connect(PeriodChoice, &QComboBox::currentIndexChanged, this, &TCalendarEditForm::PeriodChoiceChange);
    StartDate = new QDateEdit(PeriodPanel);
    EndDate = new QDateEdit(PeriodPanel);
    for (QDateEdit *edit : {StartDate, EndDate}) {
        edit->setDisplayFormat(CommonFormats::ShortDateFormat);
        edit->setCalendarPopup(true);
    }
    TimedCheck = new QCheckBox(QStringLiteral("到该时间自动弹出提醒"), PeriodPanel);
    TimeEdit = new QTimeEdit(PeriodPanel);
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    TimeEdit->installEventFilter(new TypedDigitsReplaceSection(TimeEdit));
    auto *layout = new QVBoxLayout(PeriodPanel);
    layout->addWidget(PeriodChoice);
    layout->addWidget(PeriodPages);
    layout->addWidget(Page({Words("提醒的有效期：从"), StartDate, Words("起开始，至"), EndDate, Words("结束")}));
    layout->addWidget(Page({TimedCheck, TimeEdit}));
    return PeriodPanel;
}

// The buttons here change the grid alone; nothing reaches the database until accept, so cancelling
// drops the changes.
QWidget *TCalendarEditForm::BuildContactBox()
{
    auto *box = new QGroupBox(QStringLiteral("相关联系人"), this);
    auto *add = new QPushButton(QStringLiteral("加入联系人"), box);
    auto *remove = new QPushButton(QStringLiteral("移除联系人"), box);
    auto *clear = new QPushButton(QStringLiteral("清空联系人"), box);
    connect(add, &QPushButton::clicked, this, &TCalendarEditForm::AddContacts);
    connect(remove, &QPushButton::clicked, this, &TCalendarEditForm::RemoveContact);
    connect(clear, &QPushButton::clicked, this, &TCalendarEditForm::ClearContacts);
    ContactGrid = new QTableWidget(0, int(std::size(ContactColumns)), box);
    ContactGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContactGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ContactGrid->setToolTip(QStringLiteral("双击显示联系人资料"));
    QStringList headers;
    for (int i = 0; i < int(std::size(ContactColumns)); ++i) {
        headers << QString::fromUtf8(ContactColumns[i].field);
        ContactGrid->setColumnWidth(i, ContactColumns[i].width);
    }
    ContactGrid->setHorizontalHeaderLabels(headers);
    ContactGrid->verticalHeader()->hide();
    // ShowContact takes no arguments, so the row and column of the signal are dropped and it reads
    // the grid's current row instead.
    connect(ContactGrid, &QTableWidget::cellDoubleClicked, this, &TCalendarEditForm::ShowContact);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(Page({add, remove, clear}));
    layout->addWidget(ContactGrid);
    return box;
}

// After a failed query the user sees the reason and the tree is left with no groups, but the form
// still opens. accept then keeps the memo's own group, as the tree reports none.
void TCalendarEditForm::LoadGroups()
{
    QList<GroupTreeNode> items;
    try {
        items = MemoGroups::Load(common_);
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    GroupBox->SetItems(items);
}

void TCalendarEditForm::SetMemo(const MemoRecord &memo)
{
    memo_ = memo;
    TitleEdit->setText(memo.title);
    TextEdit->setPlainText(memo.text);
    GroupBox->SetCurrentGroup(memo.groupId);
    // Stored periods are numbers: the tests below show 0 for weekly, 1 for monthly, 3 for yearly
    // and 5 for every so many days.
    const MemoPeriodControls controls = MemoPeriodChoice::Decode(memo.period, memo.value, common_.Clock().date());
    PeriodChoice->setCurrentIndex(controls.item);
    // A list takes the decoded index only if the stored period is its own; otherwise it starts at
    // its first entry. A monthly memo for day 15 puts DayList at index 14 and YearDayList at 0.
    WeekdayList->setCurrentIndex(memo.period == 0 ? controls.weekdayIndex : 0);
    DayList->setCurrentIndex(memo.period == 1 ? controls.dayIndex : 0);
    YearMonthList->setCurrentIndex(memo.period == 3 ? controls.monthIndex : 0);
    YearDayList->setCurrentIndex(memo.period == 3 ? controls.dayIndex : 0);
    OnDayEdit->setText(CommonFormats::DateText(controls.onDay));
    EveryDaysEdit->setText(memo.period == 5 ? controls.everyDays : QStringLiteral("1"));
    StartDate->setDate(memo.start);
    EndDate->setDate(memo.end);
    TimedCheck->setChecked(memo.timed);
    // Hours and minutes only: seconds the box does not show would make it refuse typed digits.
    TimeEdit->setTime(QTime(memo.time.hour(), memo.time.minute()));
    // Called directly because setCurrentIndex sends no signal when the index stays the same, which
    // would leave the page and the date boxes as they were for the previous memo.
    PeriodChoiceChange();
    ShowLunar(controls.onDay);
    LoadContacts(MemoRecords::ContactIds(memo.linkManIds));
}

// Hiding the panel is also the mark accept looks for. It asks isHidden, which reports an explicit
// hide, so the answer does not depend on whether the dialog itself is on screen.
void TCalendarEditForm::MakePopup()
{
    setWindowTitle(QStringLiteral("备忘提醒"));
    PeriodPanel->hide();
    resize(width(), PopupHeight);
}

// Gathers raw indexes and texts without checking them; MemoRecords::Check and
// MemoPeriodChoice::Encode judge them later. Fields that the chosen item does not use are filled
// too and mean nothing for it.
MemoPeriodControls TCalendarEditForm::PeriodControls() const
{
    MemoPeriodControls controls;
    controls.item = PeriodChoice->currentIndex();
    const bool thisMonth = controls.item == int(MemoPeriodItem::ThisMonth);
    const bool nextMonth = controls.item == int(MemoPeriodItem::NextMonth);
    // This week and next week share WeekList; only the weekly item has its own list.
    controls.weekdayIndex = controls.item == int(MemoPeriodItem::Weekly) ? WeekdayList->currentIndex()
                                                                          : WeekList->currentIndex();
    // Four lists can supply the day, so the chosen item decides which is read. Day 20 of next
    // month is index 19 of NextMonthList, whatever the other lists show.
    controls.dayIndex = thisMonth ? ThisMonthList->currentIndex()
                        : nextMonth ? NextMonthList->currentIndex()
                        : controls.item == int(MemoPeriodItem::Yearly) ? YearDayList->currentIndex()
                                                                        : DayList->currentIndex();
    controls.monthIndex = YearMonthList->currentIndex();
    controls.onDay = CommonFormats::ParseDateTime(OnDayEdit->text()).date();
    controls.everyDays = EveryDaysEdit->text();
    return controls;
}

void TCalendarEditForm::PeriodChoiceChange()
{
    const int item = PeriodChoice->currentIndex();
    PeriodPages->setCurrentIndex(MemoPeriodChoice::PageOfItem(item));
    // A reminder for one given day needs no range, so both date boxes are greyed. Their dates stay
    // in place and are still handed to the check in accept.
    const bool datesEnabled = item != int(MemoPeriodItem::OnDay);
    StartDate->setEnabled(datesEnabled);
    EndDate->setEnabled(datesEnabled);
}

void TCalendarEditForm::ShowLunar(const QDate &date)
{
    LunarLabel->setText(QStringLiteral("该日农历：")
                        + LunarDateArithmetic::FormatLunarDate(LunarDateArithmetic::ToLunar(date)));
}

// The date text and its lunar label are changed together, so they always show the same day.
void TCalendarEditForm::ChooseDate()
{
    const QDate picked =
        TDateSelectFrm::PickDate(this, CommonFormats::ParseDateTime(OnDayEdit->text()).date());
    // An invalid date means nothing was picked; the old day stays.
    if (!picked.isValid())
        return;
    OnDayEdit->setText(CommonFormats::DateText(picked));
    ShowLunar(picked);
}

// Rebuilds the whole grid, in the order the query returns the rows. An id with no row in addrbook
// gets no line, and so is missing from what accept later saves.
void TCalendarEditForm::LoadContacts(const QList<qint64> &ids)
{
    ContactGrid->setRowCount(0);
    if (ids.isEmpty())
        return;
    try {
        // The ids are integers, so they are joined into the statement instead of being bound one
        // by one.
        QSqlQuery query = common_.ExecSql(QStringLiteral("select * from addrbook where 编号 in(")
                                          + MemoRecords::JoinContactIds(ids) + QStringLiteral(")"));
        while (query.next()) {
            const int row = ContactGrid->rowCount();
            ContactGrid->insertRow(row);
            for (int column = 0; column < int(std::size(ContactColumns)); ++column) {
                auto *item = new QTableWidgetItem(query.value(QString::fromUtf8(ContactColumns[column].field)).toString());
                // Every cell carries the id, though the readers take it from column 0.
                item->setData(Qt::UserRole, query.value(QStringLiteral("编号")));
                ContactGrid->setItem(row, column, item);
            }
        }
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
}

// The grid is the only list of linked contacts during editing. Ids come out in row order, each
// once.
QList<qint64> TCalendarEditForm::GridContactIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < ContactGrid->rowCount(); ++row) {
        const qint64 id = ContactGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

void TCalendarEditForm::AddContacts()
{
    // The picker is supplied from elsewhere and may be absent, in which case the user is told and
    // the grid stays unchanged.
    const auto &pick = WindowOpeners::Factories().PickContacts;
    if (!pick) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return;
    }
    // Starting from the ids already shown makes the pick add to them; ticked contacts already in
    // the grid are not added twice.
    QList<qint64> ids = GridContactIds();
    try {
        // The callback holds references to local variables, so the picker must call it before
        // returning, not keep it for later.
        pick(this, [&](const QString &filter) {
            // A filter must bring its own where, since only the ticked condition is appended: "
            // where 性别='男'" becomes " where 性别='男' and 选择=1". A blank filter takes every ticked
            // contact.
            const QString sql = QStringLiteral("select 编号 from addrbook ")
                + (filter.trimmed().isEmpty() ? QStringLiteral(" where 选择=1") : filter + QStringLiteral(" and 选择=1"));
            QSqlQuery query = common_.ExecSql(sql);
            while (query.next()) {
                const qint64 id = query.value(0).toLongLong();
                if (!ids.contains(id))
                    ids << id;
            }
        });
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
        // Leaves before the reload, so the grid keeps the contacts it had.
        return;
    }
    LoadContacts(ids);
}

void TCalendarEditForm::RemoveContact()
{
    // The current row is -1 when none is chosen, and then nothing happens.
    if (ContactGrid->currentRow() >= 0)
        ContactGrid->removeRow(ContactGrid->currentRow());
}

void TCalendarEditForm::ClearContacts()
{
    // Drops the rows but keeps the column headings.
    ContactGrid->setRowCount(0);
}

void TCalendarEditForm::ShowContact()
{
    const int row = ContactGrid->currentRow();
    if (row >= 0)
        common_.ShowContact(ContactGrid->item(row, 0)->data(Qt::UserRole).toLongLong());
}

// Takes the user to the control a failed check names; None leaves the focus alone.
void TCalendarEditForm::FocusOn(MemoCheck::Focus focus)
{
    switch (focus) {
    case MemoCheck::Title: TitleEdit->setFocus(); break;
    case MemoCheck::Text: TextEdit->setFocus(); break;
    case MemoCheck::EveryDays: EveryDaysEdit->setFocus(); break;
    case MemoCheck::EndDate: EndDate->setFocus(); break;
    case MemoCheck::Contacts: ContactGrid->setFocus(); break;
    // For a day that does not fit the period, the list holding that day gets the focus; items
    // without such a case go to the period box itself.
    case MemoCheck::Period: {
        const auto item = MemoPeriodItem(PeriodChoice->currentIndex());
        QWidget *list = item == MemoPeriodItem::ThisMonth   ? ThisMonthList
                        : item == MemoPeriodItem::NextMonth ? NextMonthList
                        : item == MemoPeriodItem::Yearly    ? YearDayList
                                                            : static_cast<QWidget *>(PeriodChoice);
        list->setFocus();
        break;
    }
    case MemoCheck::None: break;
    }
}

// Any failed check or save returns before QDialog::accept, so the dialog stays open with
// everything the user typed.
void TCalendarEditForm::accept()
{
    const MemoPeriodControls controls = PeriodControls();
    // The pop-up keeps the memo's period: only what it shows is saved.
    const bool popup = PeriodPanel->isHidden();
    // For the pop-up, default controls replace the hidden ones, so the choice in a panel the user
    // cannot see is not what gets judged.
    const MemoCheck check = MemoRecords::Check(TitleEdit->text(), TextEdit->toPlainText(),
                                               popup ? MemoPeriodControls() : controls, StartDate->date(),
                                               EndDate->date(), ContactGrid->rowCount());
    if (check.focus != MemoCheck::None) {
        ShowMessage(this, check.message);
        FocusOn(check.focus);
        return;
    }
    // Edits a copy: memo_ stays as loaded until the save succeeds, and fields that have no control
    // are carried over.
    MemoRecord memo = memo_;
    memo.title = TitleEdit->text();
    memo.text = TextEdit->toPlainText();
    // A group the tree does not list (another user's, for the administrator) stays.
    if (GroupBox->CurrentGroupId() != 0)
        memo.groupId = GroupBox->CurrentGroupId();
    memo.linkManIds = MemoRecords::JoinContactIds(GridContactIds());
    if (!popup) {
        // Today is needed because choices such as this week or next month are relative to it. An
        // error text means that no usable period came out, so nothing is copied from it.
        const EncodedPeriod period = MemoPeriodChoice::Encode(controls, common_.Clock().date());
        if (!period.error.isEmpty()) {
            ShowMessage(this, period.error);
            FocusOn(MemoCheck::Period);
            return;
        }
        memo.period = period.period;
        memo.value = period.value;
        memo.start = StartDate->date();
        memo.end = EndDate->date();
        memo.timed = TimedCheck->isChecked();
        memo.time = TimeEdit->time();
        // Comes after the period, dates and time are all in the memo, since it looks at them
        // together.
        const MemoCheck due = MemoRecords::FitValidity(memo);
        if (due.focus != MemoCheck::None) {
            ShowMessage(this, due.message);
            FocusOn(due.focus);
            return;
        }
    }
    try {
        MemoRecords::Save(common_, memo);
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("保存失败，原因：") + error.Text());
        return;
    }
    memo_ = memo;
    // Refreshes the reminders the program holds for today, now that the saved memo may have
    // changed them.
    common_.LoadTodayReminders();
    QDialog::accept();
}

namespace CalendarEditWindows {

namespace {

// Returns false without a message when Load finds no memo, and with one when the query fails.
// Otherwise the result is true only if accept got through its save.
bool RunEditor(TCommon &common, QWidget *parent, int memoId, bool popup)
{
    MemoRecord memo;
    try {
        if (!MemoRecords::Load(common, memoId, memo))
            return false;
    } catch (const SqlError &error) {
        ShowMessage(parent, QStringLiteral("查询失败\r\n原因：") + error.Text());
        return false;
    }
    TCalendarEditForm editor(common, parent);
    editor.SetMemo(memo);
    if (popup)
        editor.MakePopup();
    return editor.exec() == QDialog::Accepted;
}

} // namespace

bool EditMemo(TCommon &common, QWidget *parent, int memoId)
{
    return RunEditor(common, parent, memoId, false);
}

bool PopUpMemo(TCommon &common, QWidget *parent, int memoId)
{
    return RunEditor(common, parent, memoId, true);
}

// Nothing is loaded here. The blank memo from the constructor has no group or contacts, so a
// second one with the caller's values replaces it.
bool NewMemo(TCommon &common, QWidget *parent, const QString &linkManIds, int groupId)
{
    TCalendarEditForm editor(common, parent);
    editor.SetMemo(MemoRecords::NewMemo(common.CurrentUserId, groupId, linkManIds, common.Clock().date()));
    return editor.exec() == QDialog::Accepted;
}

} // namespace CalendarEditWindows
