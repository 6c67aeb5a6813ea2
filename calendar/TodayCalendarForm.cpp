#include "calendar/TodayCalendarForm.h"

#include "calendar/CalendarEditForm.h"
#include "calendar/LssCalendar.h"
#include "calendar/RemindContacts.h"
#include "calendar/LunarDateArithmetic.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/MemoDueRule.h"
#include "core/MessageBoxes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TTodayCalendarForm> TodayCalendarForm;

namespace {

constexpr int BulletinWidth = 250;
constexpr int InitialBulletinHeight = 10;

struct GridColumn
{
    const char *field;
    int width;
};
const GridColumn TodayMemoColumns[] = {{"提醒标题", 131}, {"提醒内容", 485}, {"提醒时间", 61}};
const GridColumn TodayContactColumns[] = {{"姓名", 120}, {"性别", 50}, {"单位", 150}, {"移动电话1", 100}, {"固定电话1", 160}};

QTableWidget *ReadOnlyGrid(QWidget *parent, const GridColumn *columns, int count)
{
    auto *grid = new QTableWidget(0, count, parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    QStringList headers;
    for (int i = 0; i < count; ++i) {
        headers << QString::fromUtf8(columns[i].field);
        grid->setColumnWidth(i, columns[i].width);
    }
    grid->setHorizontalHeaderLabels(headers);
    return grid;
}

// The rows of the query into the grid, the first column keeping the row's 编号.
void FillGrid(QTableWidget *grid, QSqlQuery &query, const GridColumn *columns, int count)
{
    grid->setRowCount(0);
    while (query.next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int i = 0; i < count; ++i) {
            const QString field = QString::fromUtf8(columns[i].field);
            QString text = query.value(field).toString();
            if (field == QStringLiteral("提醒时间"))
                text = CommonFormats::ParseDateTime(text).time().toString(QStringLiteral("HH:mm"));
            auto *item = new QTableWidgetItem(text);
            item->setData(Qt::UserRole, query.value(QStringLiteral("编号")));
            grid->setItem(row, i, item);
        }
    }
}

QString SettingsFile()
{
    return DataFolder::FilePath(QStringLiteral("save.dat"));
}

} // namespace

TTodayCalendarForm::TTodayCalendarForm(TCommon &common, QWidget *parent)
    : QWidget(parent), common_(common), bulletinPanel_(new QWidget(this)), bulletinTimer_(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("今日备忘"));
    MonthCalendar = new TLssCalendar(this);
    MonthCalendar->LunarCalStyle = csBottom;
    MonthCalendar->FtvCalStyle = csNone;
    MonthCalendar->ShowBackMonth = false;
    MonthCalendar->CalColors.TitleBackColor = QColor(0, 128, 64);
    MonthCalendar->setFixedSize(245, 245);
    DateLabel = new QLabel(this);
    LunarLabel = new QLabel(QStringLiteral("农历: "), this);
    MemoCountLabel = new QLabel(this);
    auto *refresh = new QPushButton(QStringLiteral("刷 新"), this);
    MemoGrid = ReadOnlyGrid(this, TodayMemoColumns, int(std::size(TodayMemoColumns)));
    ContactTabs = new QTabBar(this);
    for (const QString &caption : RemindContacts::TabCaptions())
        ContactTabs->addTab(caption);
    ContactCountLabel = new QLabel(QStringLiteral("提醒联系人列表：(共0条)"), this);
    auto *send = new QPushButton(QStringLiteral("发送提醒短信"), this);
    ContactGrid = ReadOnlyGrid(this, TodayContactColumns, int(std::size(TodayContactColumns)));

    auto *bulletinBox = new QGroupBox(QStringLiteral("公告"), this);
    bulletinBox->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(242,245,241); }"));
    BulletinLabel = new QLabel(bulletinPanel_);
    BulletinLabel->setTextFormat(Qt::PlainText);
    BulletinLabel->setWordWrap(true);
    BulletinLabel->setGeometry(0, 0, BulletinWidth, InitialBulletinHeight);
    auto *bulletinLayout = new QVBoxLayout(bulletinBox);
    bulletinLayout->addWidget(bulletinPanel_);

    auto *memoHeader = new QHBoxLayout;
    memoHeader->addWidget(DateLabel);
    memoHeader->addWidget(MemoCountLabel);
    memoHeader->addStretch();
    memoHeader->addWidget(refresh);
    auto *contactHeader = new QHBoxLayout;
    contactHeader->addWidget(ContactCountLabel);
    contactHeader->addStretch();
    contactHeader->addWidget(send);
    auto *contactArea = new QWidget(this);
    contactArea->setFixedHeight(194);
    auto *contactLayout = new QVBoxLayout(contactArea);
    contactLayout->setContentsMargins(0, 0, 0, 0);
    contactLayout->addWidget(ContactTabs);
    contactLayout->addLayout(contactHeader);
    contactLayout->addWidget(ContactGrid);
    auto *left = new QVBoxLayout;
    left->addLayout(memoHeader);
    left->addWidget(MemoGrid, 1);
    left->addWidget(contactArea);
    auto *right = new QVBoxLayout;
    right->addWidget(MonthCalendar);
    right->addWidget(LunarLabel);
    right->addWidget(bulletinBox, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(MonthCalendar, &TLssCalendar::Changed, this, &TTodayCalendarForm::DayChanged);
    connect(refresh, &QPushButton::clicked, this, [this] {
        LoadReminders();
        LoadContactsToRemind();
    });
    connect(ContactTabs, &QTabBar::currentChanged, this, &TTodayCalendarForm::LoadContactsToRemind);
    connect(send, &QPushButton::clicked, this, &TTodayCalendarForm::SendGreeting);
    connect(MemoGrid, &QTableWidget::cellDoubleClicked, this, &TTodayCalendarForm::EditMemo);
    connect(ContactGrid, &QTableWidget::cellDoubleClicked, this, &TTodayCalendarForm::ShowContact);
    connect(bulletinTimer_, &QTimer::timeout, this, &TTodayCalendarForm::ScrollBulletin);
    // Memos saved, deleted or handed over anywhere (the memo list, 新建备忘, a pop-up) show at once.
    connect(&common_, &TCommon::MemosChanged, this, &TTodayCalendarForm::LoadReminders);

    MonthCalendar->SetDate(QDate::currentDate());
    DayChanged();
    LoadBulletin();
    bulletinTimer_->start(100);
}

TTodayCalendarForm::~TTodayCalendarForm() = default;

int TTodayCalendarForm::AdvanceDays() const
{
    TIniFileRM ini(SettingsFile());
    return ini.ReadInteger(QStringLiteral("Alert"), QStringLiteral("advanceDay"), 0);
}

void TTodayCalendarForm::DayChanged()
{
    const QDate day = MonthCalendar->Date();
    DateLabel->setText(CommonFormats::DateText(day));
    LunarLabel->setText(QStringLiteral("农历: ") + LunarDateArithmetic::FormatLunarDate(LunarDateArithmetic::ToLunar(day)));
    LoadReminders();
    LoadContactsToRemind();
}

void TTodayCalendarForm::LoadReminders()
{
    try {
        QVariantList values;
        const QString condition =
            MemoDueRule::DueCondition(common_.Dialect(), MonthCalendar->Date(), common_.CurrentUserId, values);
        QSqlQuery query = common_.ExecSql(QStringLiteral("select * from Remind where (") + condition
                                              + QStringLiteral(") order by 提醒时间"),
                                          values);
        FillGrid(MemoGrid, query, TodayMemoColumns, int(std::size(TodayMemoColumns)));
    } catch (const SqlError &error) {
        MemoGrid->setRowCount(0);
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    MemoCountLabel->setText(QStringLiteral("日程列表：(共%1条)").arg(MemoGrid->rowCount()));
}

void TTodayCalendarForm::LoadContactsToRemind()
{
    ContactGrid->setRowCount(0);
    try {
        const QList<qint64> ids =
            RemindContacts::ContactIds(common_, MonthCalendar->Date(), AdvanceDays(), ContactTabs->currentIndex());
        if (!ids.isEmpty()) {
            QStringList texts;
            for (qint64 id : ids)
                texts << QString::number(id);
            QSqlQuery query = common_.ExecSql(QStringLiteral("select * from addrbook where 编号 in(")
                                              + texts.join(QLatin1Char(',')) + QStringLiteral(") order by 编号"));
            FillGrid(ContactGrid, query, TodayContactColumns, int(std::size(TodayContactColumns)));
        }
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    ContactCountLabel->setText(QStringLiteral("提醒联系人列表：(共%1条)").arg(ContactGrid->rowCount()));
}

void TTodayCalendarForm::LoadBulletin()
{
    try {
        QSqlQuery query =
            common_.ExecSql(QStringLiteral("select Content from userInfo where userId=?"), {common_.CurrentUserId});
        BulletinLabel->setText(query.next() ? query.value(0).toString() : QString());
    } catch (const SqlError &error) {
        BulletinLabel->clear();
    }
    BulletinLabel->setFixedWidth(BulletinWidth);
    BulletinLabel->setFixedHeight(qMax(InitialBulletinHeight, BulletinLabel->heightForWidth(BulletinWidth)));
}

void TTodayCalendarForm::ScrollBulletin()
{
    if (BulletinLabel->text().isEmpty())
        return;
    int top = BulletinLabel->y() - 1;
    if (top < -BulletinLabel->height())
        top = bulletinPanel_->height();
    BulletinLabel->move(0, top);
}

void TTodayCalendarForm::SendGreeting()
{
    if (ContactGrid->rowCount() == 0)
        return;
    QStringList ids;
    for (int row = 0; row < ContactGrid->rowCount(); ++row)
        ids << QString::number(ContactGrid->item(row, 0)->data(Qt::UserRole).toLongLong());
    common_.OpenSmsSendForm(1, 1, QStringLiteral("where 编号 In(") + ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                            QString(), QStringLiteral("生日祝福"));
}

void TTodayCalendarForm::EditMemo()
{
    const int row = MemoGrid->currentRow();
    if (row >= 0)
        CalendarEditWindows::EditMemo(common_, this, MemoGrid->item(row, 0)->data(Qt::UserRole).toInt());
}

void TTodayCalendarForm::ShowContact()
{
    const int row = ContactGrid->currentRow();
    if (row >= 0 && common_.ShowContact(ContactGrid->item(row, 0)->data(Qt::UserRole).toLongLong()) == 1)
        LoadContactsToRemind();
}
