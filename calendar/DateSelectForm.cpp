/*
 * Puts a TLssCalendar and two buttons into a modal dialog that hands back one day. The constructor
 * sets the calendar's look and connects the ways out; PickDate sets the starting day, runs the
 * dialog and reads the day back from the calendar.
 */
#include "calendar/DateSelectForm.h"

#include "calendar/LssCalendar.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TDateSelectFrm::TDateSelectFrm(QWidget *parent) : QDialog(parent), LssCalendar1(new TLssCalendar(this))
{
    setWindowTitle(QStringLiteral("日期选择"));
    resize(448, 339);
    LssCalendar1->LunarCalStyle = csBottom;
    LssCalendar1->FtvCalStyle = csRight;
    LssCalendar1->ShowBackMonth = false;
    LssCalendar1->ShowBorder = true;
    LssCalendar1->ShowGrid = true;
    LssCalendar1->CalColors.LunarTermColor = QColor(0, 0, 128);
    LssCalendar1->CalColors.FtvTextColor = Qt::red;
    // The window's own festival lines carry no colour: their texts are drawn black.
    LssCalendar1->FtvList.SetSolarFestivals(LssCalendar1->FtvList.SolarFestivals());
    LssCalendar1->FtvList.SetLunarFestivals(LssCalendar1->FtvList.LunarFestivals());
    LssCalendar1->FtvList.SetWeekFestivals(LssCalendar1->FtvList.WeekFestivals());
    LssCalendar1->setMinimumHeight(273);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first press of a double click has already selected the day, so accepting is all that is
    // left to do.
    connect(LssCalendar1, &TLssCalendar::DoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LssCalendar1, 1);
    layout->addWidget(buttons);
}

QDate TDateSelectFrm::PickDate(QWidget *parent, const QDate &date)
{
    TDateSelectFrm picker(parent);
    // SetDate ignores a day the calendar does not accept, an invalid one for instance; the picker
    // then opens on its own starting day, today.
    picker.LssCalendar1->SetDate(date);
    return picker.exec() == QDialog::Accepted ? picker.LssCalendar1->Date() : QDate();
}
