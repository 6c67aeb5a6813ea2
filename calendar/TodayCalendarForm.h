#pragma once
// TTodayCalendarForm "今日备忘": the chosen day's due memos, the contacts to remind (birthdays and
// flagged work-order dates), greeting SMS to them, the day's lunar date and the user's bulletin.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTabBar;
class QTableWidget;
class QTimer;
class TCommon;
class TLssCalendar;

class TTodayCalendarForm : public QWidget
{
    Q_OBJECT
public:
    TTodayCalendarForm(TCommon &common, QWidget *parent = nullptr);
    ~TTodayCalendarForm() override;

    void LoadReminders();
    void LoadContactsToRemind();
    void LoadBulletin();

    TLssCalendar *MonthCalendar;
    QLabel *DateLabel;
    QLabel *LunarLabel;
    QLabel *MemoCountLabel;
    QTableWidget *MemoGrid;
    QTabBar *ContactTabs;
    QLabel *ContactCountLabel;
    QTableWidget *ContactGrid;
    QLabel *BulletinLabel;

private:
    void DayChanged();
    void SendGreeting();
    void EditMemo();
    void ShowContact();
    void ScrollBulletin();
    int AdvanceDays() const;

    TCommon &common_;
    QWidget *bulletinPanel_;
    QTimer *bulletinTimer_;
};

extern QPointer<TTodayCalendarForm> TodayCalendarForm;
