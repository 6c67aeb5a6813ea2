#pragma once
// TChargeUpForm ("帐号充值"): recharges the user's service account with a prepaid card.

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class RechargeService;

class TChargeUpForm : public QDialog
{
    Q_OBJECT
public:
    // service: the gateway (NetCommon's when null); purchasePage: where cards are bought.
    TChargeUpForm(QWidget *parent = nullptr, RechargeService *service = nullptr,
                  const QString &purchasePage = QString());
    ~TChargeUpForm() override;

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLabel *Label3;
    QPushButton *Button1;
    QPushButton *Button2;

    // Messages go here (tests); the standard box when unset.
    std::function<void(const QString &text)> ShowMessage;

    void Button1Click();
    void Label3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tell(const QString &text);

    std::unique_ptr<RechargeService> ownService_;
    RechargeService *service_;
    QString purchasePage_;
};
