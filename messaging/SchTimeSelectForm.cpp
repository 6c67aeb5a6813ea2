/*
 * Lets the user pick a date from a calendar and an hour and minute from two lists, and turns the
 * choice into schedule text. The constructor fills the lists and calls FormCreate, which limits
 * the calendar to today and later dates; Button1Click accepts the dialog only when SmsSchedule
 * passes the moment against the clock. Callers read SchTime after acceptance, since it makes no
 * check of its own.
 */
#include "messaging/SchTimeSelectForm.h"

#include "core/MessageBoxes.h"
#include "core/DialogButtonRow.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSchedule.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSchTimeSelectForm::TSchTimeSelectForm(QWidget *owner, std::function<QDateTime()> now)
    : QDialog(owner), now_(std::move(now))
{
    setWindowTitle(QStringLiteral("定时短信"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("定时发送"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("预定发送日期："), this));
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MonthCalendar1->setGridVisible(true);
    layout->addWidget(MonthCalendar1);

    auto *time = new QHBoxLayout;
    time->addWidget(new QLabel(QStringLiteral("预定发送时间："), this));
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    // Both lists count up from 0, so an entry's index is its value: index 7 shows "07".
    // Button1Click relies on this when it passes indexes as hour and minute.
    for (int hour = 0; hour < 24; ++hour)
        ComboBox1->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    for (int minute = 0; minute < 60; ++minute)
        ComboBox2->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
    ComboBox1->setCurrentIndex(SmsSchedule::DefaultHour);
    ComboBox2->setCurrentIndex(0);
    time->addWidget(ComboBox1);
    time->addWidget(new QLabel(QStringLiteral("时"), this));
    time->addWidget(ComboBox2);
    time->addWidget(new QLabel(QStringLiteral("分"), this));
    time->addStretch();
    layout->addLayout(time);

    layout->addLayout(DialogButtonRow(this, Button1, QStringLiteral("发送(&S)"), Button2, QStringLiteral("取消(&C)")));
    connect(Button1, &QPushButton::clicked, this, &TSchTimeSelectForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TSchTimeSelectForm::FormCreate()
{
    const QDate today = now_().date();
    MonthCalendar1->setDateRange(today, today.addDays(SmsSchedule::DaysAhead));
    MonthCalendar1->setSelectedDate(today);
}

void TSchTimeSelectForm::Button1Click()
{
    const QDateTime moment =
        SmsSchedule::Moment(MonthCalendar1->selectedDate(), ComboBox1->currentIndex(), ComboBox2->currentIndex());
    // The calendar limits whole days only, so an hour of today that has already passed can be
    // chosen and is caught here, with the clock read afresh. A refused choice leaves the dialog
    // open for correction.
    if (!SmsSchedule::IsAccepted(moment, now_())) {
        ShowMessage(this, SmsMessage::ScheduleTooEarly);
        return;
    }
    accept();
}

QString TSchTimeSelectForm::SchTime() const
{
    // Passes the texts, not the indexes, to keep the leading zeros: 7:05 goes in as "07" and "05".
    return SmsSchedule::SchTimeText(MonthCalendar1->selectedDate(), ComboBox1->currentText(), ComboBox2->currentText());
}
