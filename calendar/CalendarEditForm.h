#pragma once
// TCalendarEditForm "提醒设置": edits one memo; with the period panel hidden it is the pop-up
// "备忘提醒" of a memo that is due.

#include "calendar/MemoRecord.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class GroupTreeBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QStackedWidget;
class QTableWidget;
class QTimeEdit;
class TCommon;

class TCalendarEditForm : public QDialog
{
    Q_OBJECT
public:
    TCalendarEditForm(TCommon &common, QWidget *parent = nullptr);

    // The memo to edit; its period controls are filled from it.
    void SetMemo(const MemoRecord &memo);
    // The pop-up: caption "备忘提醒", period panel hidden.
    void MakePopup();
    const MemoRecord &Memo() const { return memo_; }
    MemoPeriodControls PeriodControls() const;

    QLineEdit *TitleEdit;
    GroupTreeBox *GroupBox;
    QPlainTextEdit *TextEdit;
    QGroupBox *PeriodPanel;
    QComboBox *PeriodChoice;
    QStackedWidget *PeriodPages;
    QComboBox *WeekdayList;
    QComboBox *DayList;
    QComboBox *YearMonthList;
    QComboBox *YearDayList;
    QLineEdit *OnDayEdit;
    QLabel *LunarLabel;
    QLineEdit *EveryDaysEdit;
    QComboBox *WeekList;
    QComboBox *ThisMonthList;
    QComboBox *NextMonthList;
    QDateEdit *StartDate;
    QDateEdit *EndDate;
    QCheckBox *TimedCheck;
    QTimeEdit *TimeEdit;
    QTableWidget *ContactGrid;

public slots:
    void accept() override;

private:
    QWidget *BuildPeriodPanel();
    QWidget *BuildContactBox();
    void PeriodChoiceChange();
    void ChooseDate();
    void ShowLunar(const QDate &date);
    void LoadGroups();
    void LoadContacts(const QList<qint64> &ids);
    void AddContacts();
    void RemoveContact();
    void ClearContacts();
    void ShowContact();
    QList<qint64> GridContactIds() const;
    void FocusOn(MemoCheck::Focus focus);

    TCommon &common_;
    MemoRecord memo_;
};

namespace CalendarEditWindows {

// The memo editor on a memo or a new one, modally; true after a successful save.
bool EditMemo(TCommon &common, QWidget *parent, int memoId);
bool NewMemo(TCommon &common, QWidget *parent, const QString &linkManIds, int groupId);
bool PopUpMemo(TCommon &common, QWidget *parent, int memoId);

} // namespace CalendarEditWindows
