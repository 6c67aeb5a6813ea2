#pragma once
// "定时短信": picks the moment of a scheduled send, today up to a year ahead, never in the past.

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QPushButton;

class TSchTimeSelectForm : public QDialog
{
    Q_OBJECT
public:
    // now: the clock the range and the check use.
    explicit TSchTimeSelectForm(QWidget *owner, std::function<QDateTime()> now = &QDateTime::currentDateTime);

    QCalendarWidget *MonthCalendar1;
    QComboBox *ComboBox1; // hours
    QComboBox *ComboBox2; // minutes
    QPushButton *Button1;
    QPushButton *Button2;

    void FormCreate();
    void Button1Click();
    // The fourteen-digit schedule text of the chosen moment.
    QString SchTime() const;

private:
    std::function<QDateTime()> now_;
};
