// The recharge dialog against a fake gateway.

#include "messaging/ChargeUpForm.h"
#include "messaging/RechargeService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Stands in for the gateway: every Recharge call is recorded and answered with the preset result,
// so a test reads back what the dialog passed on and picks the outcome it meets. Each test
// declares it before the form, so it is destroyed after the form that was given its address.
class FakeRecharge : public RechargeService
{
public:
    int Recharge(const QString &cardNumber, const QString &cardPassword) override
    {
        // The bar between the fields makes blanks at their ends visible: " 8800 | pw" shows a card
        // number with its trailing blank and a password without one.
        calls << cardNumber + QLatin1Char('|') + cardPassword;
        return result;
    }
    // The code is part of the text, so a message ending in "(12)" proves that the result of
    // Recharge was passed on here.
    QString ErrorText(int code) override { return QStringLiteral("卡号无效(%1)").arg(code); }
    double RefreshBalance() override { return balance; }

    QStringList calls;
    // The tests use 0 for success, 12 for a refusal and -100 for an outcome nobody knows.
    int result = 0;
    double balance = 100;
};

} // namespace

class TestChargeUpForm : public QObject
{
    Q_OBJECT
private slots:
    void trimsOnlyTrailingBlanksOfThePassword();
    void staysOpenOnFailure();
    void emptyInputsAskFirst_data();
    void emptyInputsAskFirst();
    void balanceText_data();
    void balanceText();
    void everyControlShowsWhole();
    void failedBalanceQueryIsNotABalance();
    void noReplyMayHaveCredited();
};

void TestChargeUpForm::trimsOnlyTrailingBlanksOfThePassword()
{
    FakeRecharge service;
    TChargeUpForm form(nullptr, &service);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.show();
    // The card number is passed on with both blanks, while the password loses its two trailing
    // blanks and keeps the leading one.
    form.Edit1->setText(QStringLiteral(" 8800 "));
    form.Edit2->setText(QStringLiteral(" pw  "));
    form.Button1->click();
    QCOMPARE(service.calls, QStringList{QStringLiteral(" 8800 | pw")});
    QCOMPARE(messages, QStringList{QStringLiteral("充值成功\r\n目前帐户余额有：100元")});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
}

void TestChargeUpForm::staysOpenOnFailure()
{
    FakeRecharge service;
    service.result = 12;
    TChargeUpForm form(nullptr, &service);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.show();
    form.Edit1->setText(QStringLiteral("8800"));
    form.Edit2->setText(QStringLiteral("pw"));
    form.Button1->click();
    QCOMPARE(messages, QStringList{QStringLiteral("充值失败，原因：卡号无效(12)")});
    QVERIFY(form.isVisible());
    QCOMPARE(form.Edit1->text(), QStringLiteral("8800"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("pw"));
    QVERIFY(form.Button1->isEnabled());
    // Cancelling after the failure ends the dialog as rejected, and the call count of 1 shows that
    // it sends no second recharge.
    form.Button2->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(service.calls.size(), 1);
}

void TestChargeUpForm::emptyInputsAskFirst_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no card") << QString() << QStringLiteral("pw") << QStringLiteral("请输入充值帐号");
    QTest::newRow("no password") << QStringLiteral("8800") << QString() << QStringLiteral("请输入充值密码");
}

void TestChargeUpForm::emptyInputsAskFirst()
{
    QFETCH(QString, card);
    QFETCH(QString, password);
    QFETCH(QString, message);
    FakeRecharge service;
    TChargeUpForm form(nullptr, &service);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.show();
    form.Edit1->setText(card);
    form.Edit2->setText(password);
    form.Button1->click();
    QCOMPARE(messages, QStringList{message});
    // The check for empty input comes before the service is called, so no incomplete recharge goes
    // out.
    QVERIFY(service.calls.isEmpty());
    QVERIFY(form.isVisible());
}

void TestChargeUpForm::balanceText_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 100.0 << QStringLiteral("100");
    QTest::newRow("fraction") << 12.5 << QStringLiteral("12.5");
}

void TestChargeUpForm::balanceText()
{
    QFETCH(double, balance);
    QFETCH(QString, shown);
    QCOMPARE(Recharge::SuccessText(balance), QStringLiteral("充值成功\r\n目前帐户余额有：") + shown + QStringLiteral("元"));
}

void TestChargeUpForm::everyControlShowsWhole()
{
    FakeRecharge service;
    TChargeUpForm form(nullptr, &service);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.width() >= 229 && form.height() >= 169);
    // Direct children only: their geometry is in the form's own coordinates, so it can be compared
    // with form.rect() and with each other.
    const QList<QWidget *> controls = form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *control : controls) {
        QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(control->width() >= control->minimumSizeHint().width());
        // A control overlaps itself, so it is left out of its own comparison.
        for (const QWidget *other : controls)
            QVERIFY(control == other || !control->geometry().intersects(other->geometry()));
    }
    // Stricter than the loop above, which asks only for the minimum size hint: this label gets its
    // full preferred width.
    QVERIFY(form.Label3->width() >= form.Label3->sizeHint().width());
}

void TestChargeUpForm::failedBalanceQueryIsNotABalance()
{
    // A negative balance marks a failed query. The recharge itself went through, so the text still
    // reports success and shows no amount.
    for (double failed : {-1.0, -100.0})
        QCOMPARE(Recharge::SuccessText(failed), QStringLiteral("充值成功\r\n余额查询失败，请稍后再查询余额"));
}

void TestChargeUpForm::noReplyMayHaveCredited()
{
    FakeRecharge service;
    service.result = -100;
    TChargeUpForm form(nullptr, &service);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.show();
    form.Edit1->setText(QStringLiteral("8800"));
    form.Edit2->setText(QStringLiteral("pw"));
    form.Button1->click();
    QCOMPARE(messages.size(), 1);
    // Only the beginning is compared, because more text follows: the next check finds the warning
    // that the card may have been credited already.
    QVERIFY(messages.first().startsWith(QStringLiteral("充值结果未知，原因：卡号无效(-100)")));
    QVERIFY(messages.first().contains(QStringLiteral("可能已经充值")));
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestChargeUpForm)
#include "tst_chargeupform.moc"
