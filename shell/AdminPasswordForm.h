#pragma once
// Asked once when the login creates a new embedded database: the administrator's password,
// typed twice.

#include <QDialog>

class QLabel;
class QLineEdit;

class TAdminPasswordForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAdminPasswordForm(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QLineEdit *Edit2;

    void accept() override;
};

// The password typed; empty when the dialog was cancelled.
QString AskAdminPassword(QWidget *parent);
