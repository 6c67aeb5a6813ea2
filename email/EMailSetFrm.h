#pragma once
// "邮箱设置": the user's sender name and sending limits, and his list of mailboxes. The settings
// row is created on opening when the user has none and written on every way of closing.

#include "email/MailSettings.h"

#include <QDialog>

class MailboxListModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TEMailSetFrm : public QDialog
{
    Q_OBJECT
public:
    TEMailSetFrm(QWidget *owner, TCommon &common);

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QCheckBox *CheckBox1;
    QTableView *DBGridEh1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;

    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    // Leaving a numeric field: a value it cannot hold is refused and the field keeps the focus.
    void CheckNumberField(QLineEdit *edit, bool (*isValid)(const QString &));
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void LoadMailboxes();
    int CurrentRow() const;
    // Runs a database step; false after showing the failure at this window.
    template <class Step>
    bool Guarded(const QString &prefix, Step step);

    MailSettings settings_;
    MailboxListModel *mailboxes_;
    bool checking_ = false;
    bool settingsLoaded_ = false;
};

void ShowMailSettingsWindow(QWidget *owner, TCommon &common);
