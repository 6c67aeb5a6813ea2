/*
 * Collects a card number and password, sends them to a RechargeService and reports the outcome.
 * The service passed in is used, or one the dialog makes and owns when none is given. Button1Click
 * drives the flow: it checks both fields, calls the service under a guard that marks the dialog
 * busy, then either shows the failure and stays open or shows the refreshed balance and accepts.
 * Messages go through Tell, and the purchase link works through an event filter on Label3.
 */
#include "messaging/ChargeUpForm.h"

#include "core/Common.h"
#include "messaging/RechargeService.h"
#include "messaging/UserMessage.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChargeUpForm::TChargeUpForm(QWidget *parent, RechargeService *service, const QString &purchasePage)
    : QDialog(parent), service_(service), purchasePage_(purchasePage)
{
    // A service passed in stays the caller's and must outlive the dialog.
    if (!service_) {
        ownService_ = std::make_unique<NetCommonRechargeService>();
        service_ = ownService_.get();
    }
    setWindowTitle(QStringLiteral("帐号充值"));
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("如何购买充值卡？"), this);
    Label3->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so hovering and clicking arrive through eventFilter.
    Label3->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("充 值"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取 消"), this);
    // The link has a line of its own: beside the buttons it does not fit the dialog's width.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("充值卡号："), this));
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("密码："), this));
    layout->addWidget(Edit2);
    layout->addWidget(Label3, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(229, 169)));
    connect(Button1, &QPushButton::clicked, this, &TChargeUpForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete RechargeService to delete it, and the header
// only declares the class.
TChargeUpForm::~TChargeUpForm() = default;

void TChargeUpForm::Tell(const QString &text)
{
    TellUser(this, ShowMessage, text);
}

void TChargeUpForm::Button1Click()
{
    if (Edit1->text().isEmpty()) {
        Tell(QStringLiteral("请输入充值帐号"));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) {
        Tell(QStringLiteral("请输入充值密码"));
        Edit2->setFocus();
        return;
    }
    int code = 0;
    {
        // Hourglass and disabled button for the call only, also when it throws.
        struct BusyGuard
        {
            QPushButton *button;
            explicit BusyGuard(QPushButton *b) : button(b)
            {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                button->setEnabled(false);
            }
            ~BusyGuard()
            {
                button->setEnabled(true);
                QApplication::restoreOverrideCursor();
            }
        } busy(Button1);
        code = service_->Recharge(Edit1->text(), Recharge::CardPassword(Edit2->text()));
    }
    // The guard's block has ended, so cursor and button are back before a message appears. Zero is
    // success; any other code leaves the dialog and its entries in place for another try.
    if (code != 0) {
        Tell(Recharge::FailureText(code, service_->ErrorText(code)));
        return;
    }
    // The balance is asked for only after a successful recharge.
    Tell(Recharge::SuccessText(service_->RefreshBalance()));
    accept();
}

void TChargeUpForm::Label3Click()
{
    if (!purchasePage_.isEmpty() && Common)
        Common->ShellOpenFile(purchasePage_);
}

bool TChargeUpForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label3) {
        if (event->type() == QEvent::Enter)
            Label3->setStyleSheet(QStringLiteral("color: red"));
        else if (event->type() == QEvent::Leave)
            Label3->setStyleSheet(QString());
        else if (event->type() == QEvent::MouseButtonRelease)
            Label3Click();
    }
    // The label's events are watched, not consumed: the base class still gets each one.
    return QDialog::eventFilter(watched, event);
}
