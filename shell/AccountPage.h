#pragma once
// The settings dialog's page of the user's messaging service accounts.

#include "shell/ServiceAccounts.h"

#include <QWidget>

class QLineEdit;
class QSpinBox;

class TAccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit TAccountPage(const ServiceAccounts &accounts, QWidget *parent = nullptr);

    ServiceAccounts Accounts() const;

    QLineEdit *ServiceIdEdit;
    QLineEdit *ServicePasswordEdit;
    QLineEdit *InteractiveIdEdit;
    QLineEdit *InteractivePasswordEdit;
    QSpinBox *TypeEdit;
};
