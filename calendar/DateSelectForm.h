#pragma once
// TDateSelectFrm "日期选择": a lunar month calendar that returns the day picked in it.

#include <QDialog>

class TLssCalendar;

class TDateSelectFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDateSelectFrm(QWidget *parent = nullptr);
    TLssCalendar *LssCalendar1;

    // The picked day after OK; an invalid date after Cancel.
    static QDate PickDate(QWidget *parent, const QDate &date);
};
