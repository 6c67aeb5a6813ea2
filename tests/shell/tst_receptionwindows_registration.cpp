// The received-SMS box and the status-report window as feature windows: one status-report
// window serves the SMS and the fax entries, each opening with its own business kind.

#include "ShellTestSupport.h"

#include "core/Common.h"
#include "messaging/ReceptionWindows.h"

#include <QComboBox>

// The registry behind FeatureWindows is static and the two forms are reached through global
// pointers, so the steps of the one test build on each other and their order matters.
class TestReceptionWindowsRegistration : public QObject
{
    Q_OBJECT

private slots:
    void registeredAndFiltered();
};

void TestReceptionWindowsRegistration::registeredAndFiltered()
{
    TestDataFolder folder;
    TCommon common;
    QVERIFY(common.IsConnected());
    common.CurrentUserId = QStringLiteral("admin");
    FeatureWindows::Clear();
    RegisterReceptionWindows();
    QVERIFY(FeatureWindows::IsRegistered(FeatureWindow::SmsInbox));

    // Ensure sets this to true when it had to make the window and to false when it hands back one
    // that exists.
    bool created = false;
    QWidget *fax = FeatureWindows::Ensure(FeatureWindow::FaxStatusReports, &created);
    QVERIFY(created);
    FeatureWindows::RunPrepare(FeatureWindow::FaxStatusReports, *fax, created);
    QCOMPARE(StatusReport->ComboBox1->currentIndex(), 2);
    QWidget *sms = FeatureWindows::Ensure(FeatureWindow::SmsStatusReports, &created);
    QVERIFY(!created);
    QCOMPARE(sms, fax);
    // RunPrepare runs for a reused window too; that is what moves the filter from 2 (fax) to 1
    // (SMS).
    FeatureWindows::RunPrepare(FeatureWindow::SmsStatusReports, *sms, created);
    QCOMPARE(StatusReport->ComboBox1->currentIndex(), 1);

    QWidget *inbox = FeatureWindows::Ensure(FeatureWindow::SmsInbox, &created);
    QVERIFY(created && inbox == SmsRecBoxForm.data());
    delete inbox;
    // The variable fax points to this same widget, so it is deleted once.
    delete sms;
    QVERIFY(SmsRecBoxForm.isNull() && StatusReport.isNull());
    FeatureWindows::Clear();
}

QTEST_MAIN(TestReceptionWindowsRegistration)
#include "tst_receptionwindows_registration.moc"
