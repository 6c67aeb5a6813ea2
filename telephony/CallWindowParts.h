#pragma once
// What the incoming-call and dial windows share: their history pages and the contact and memo
// commands of their card. The windows stay on top, so they step aside while a dialog of these
// commands runs.

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class TCommon;
class TContactDetailPanel;
class TNewSpeedButton;

// A button of the call windows, raised so that it reads as a button.
TNewSpeedButton *CallButton(const QString &text, QWidget *parent);
// A button that stays down until pressed again; toggles of one parent need different groups.
TNewSpeedButton *CallToggleButton(const QString &text, int group, QWidget *parent);
// A read-only field of the contact card; maxLength 0: no limit.
QLineEdit *CardField(QWidget *parent, int maxLength = 0);
// The number in large bold type.
void UseNumberFont(QLineEdit *field, int pointSize);

// A call brings the program up: a minimised main window is restored. One hidden in the tray stays
// there; the call window comes up on top by itself.
void RestoreProgram();
// Shows a call window on top, restored when the user minimised it, and active.
void ShowCallWindow(QWidget *window);

// The history panel of a call window: the tabs it has no use for hidden, and a "网上搜索" page
// that searches the number the window names at the moment.
TContactDetailPanel *CreateCallHistoryPanel(TCommon &common, std::function<QString()> number, QWidget *parent);

// A new contact for the number (group 1, owned by the user, the number as mobile or fixed
// line); true when the editor stored it.
bool AddCallerContact(QWidget *window, TCommon &common, const QString &number);
// The contact in the editor; true when the editor stored it.
bool EditCallerContact(QWidget *window, TCommon &common, int contactId);
// A new memo linked to the contact (no link for 0).
void AddCallerMemo(QWidget *window, int contactId);
