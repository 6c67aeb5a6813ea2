#pragma once
// The user picker: a modal dialog with a drop-down list of user names. The opener passes the
// users (userInfo's UserId and UserName, in the database's order) and reads the chosen id.

#include <QDialog>
#include <QList>

#include "core/UserEntry.h"

class QComboBox;
class QLabel;
class QPushButton;

class TUserSelectFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserSelectFrm(QWidget *parent = nullptr);

    QLabel *Panel1;  // the prompt band
    QLabel *Label1;
    QComboBox *DBLookupComboboxEh1;
    QPushButton *Button1;
    QPushButton *Button2;

    void SetUsers(const QList<UserEntry> &users);
    // Shows that user's name; an unknown id leaves the choice empty. Returns whether found.
    bool SelectUserId(const QString &userId);
    // The chosen user's id; empty without a choice.
    QString ChosenUserId() const;

    // OK: refused with "请选择一个用户" while no user is chosen.
    void Button1Click();
};

// Shows the picker with the prompt, the user preselected when given; the chosen id after OK,
// the empty text after Cancel.
QString SelectUser(const QString &prompt, const QString &userId, const QList<UserEntry> &users);
