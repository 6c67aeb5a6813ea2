// The user's service accounts in `account`: entered in the settings dialog, stored with their
// passwords protected, handed to the running program; clear passwords of older databases are
// protected at the start.

#include "ShellTestSupport.h"

#include "core/Common.h"
#include "core/ProtectedValue.h"
#include "shell/AccountPage.h"
#include "shell/OptionsForm.h"
#include "shell/OptionsService.h"
#include "shell/ServiceAccounts.h"
#include "shell/UserState.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Stands in for the service the settings dialog talks to: each call does nothing, and
// SetMOTransfer reports 0, so pressing the dialog's button needs no server.
class SilentService : public OptionsService
{
public:
    void SetServer(const QString &, int) override {}
    int SetMOTransfer(const QString &, bool) override { return 0; }
    QString ErrorText(int) override { return {}; }
    void Apply(const OptionsModel &) override {}
};

} // namespace

class TestServiceAccounts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees rows another
    // one wrote. The database must exist before TCommon is made, because the connection is checked
    // straight after. The user amy has a clear password as an older database would hold it; admin
    // has a row without one.
    void init()
    {
        data = std::make_unique<TestDataFolder>();
        data->CreateDatabase({"insert into account (UserId, RegistNum, RegistPwd) values ('amy', '8SDK-1', '123456')",
                              "insert into account (UserId) values ('admin')"});
        common = std::make_unique<TCommon>();
        QVERIFY(common->IsConnected());
        common->CurrentUserId = QStringLiteral("admin");
    }
    // Runs after failed tests as well. TCommon goes first, since its database lies in the folder
    // that data stands for.
    void cleanup()
    {
        common.reset();
        data.reset();
    }

    void protectedValueRoundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("digits") << "123456";
        QTest::newRow("Chinese and quotes") << "密码'\"x";
        // A clear password may itself resemble a protected one; IsProtected must still answer
        // false for it, or it would be left unprotected.
        QTest::newRow("looks like the mark") << "RM:1";
    }
    void protectedValueRoundTrip()
    {
        QFETCH(QString, clear);
        const QString stored = ProtectedValue::Protect(clear);
        QVERIFY(ProtectedValue::IsProtected(stored));
        QVERIFY(!stored.contains(clear));
        QCOMPARE(ProtectedValue::Reveal(stored), clear);
        QVERIFY(!ProtectedValue::IsProtected(clear));
        // An empty password stays empty and gets no mark, so an unset password can still be told
        // from a stored one.
        QCOMPARE(ProtectedValue::Protect(QString()), QString());
    }

    void writtenProtectedAndReadBack()
    {
        // The order is service id, service password, interactive id, interactive password, type;
        // the checks below rely on it.
        const ServiceAccounts accounts{"8SDK-2", "密码1", "8SDK-3", "pw2", 1};
        accounts.Write(*common, QStringLiteral("admin"));
        const QString stored = data->Value("select RegistPwd from account where UserId='admin'").toString();
        QVERIFY(ProtectedValue::IsProtected(stored));
        QVERIFY(!stored.contains(QStringLiteral("密码1")));
        const ServiceAccounts read = ServiceAccounts::Read(*common, QStringLiteral("admin"));
        QCOMPARE(read.servicePassword, QStringLiteral("密码1"));
        QCOMPARE(read.interactivePassword, QStringLiteral("pw2"));
        QCOMPARE(read.type, 1);
        // The start-up's account step reads them the same way.
        common->BindUserQueries();
        // LoadAccount puts the revealed values into fields of TCommon, where Read returns them in
        // a struct. It follows BindUserQueries here.
        UserState::LoadAccount(*common);
        QCOMPARE(common->ServiceAccountPassword, QStringLiteral("密码1"));
        QCOMPARE(common->InteractiveAccountId, QStringLiteral("8SDK-3"));
        // A user without a row gets one.
        accounts.Write(*common, QStringLiteral("bob"));
        QCOMPARE(data->Value("select count(*) from account where UserId='bob'").toInt(), 1);
    }

    void clearPasswordsAreProtectedOnce()
    {
        // The result is the number changed: amy's 123456 counts, while admin's row without
        // passwords does not, which gives 1.
        QCOMPARE(ServiceAccounts::ProtectStoredPasswords(*common), 1);
        const QString stored = data->Value("select RegistPwd from account where UserId='amy'").toString();
        QVERIFY(ProtectedValue::IsProtected(stored));
        QCOMPARE(ServiceAccounts::Read(*common, QStringLiteral("amy")).servicePassword, QStringLiteral("123456"));
        // A second run finds nothing clear. The stored text must stay identical, because
        // protecting it again would make Read return the protected form instead of 123456.
        QCOMPARE(ServiceAccounts::ProtectStoredPasswords(*common), 0);
        QCOMPARE(data->Value("select RegistPwd from account where UserId='amy'").toString(), stored);
    }

    void theSettingsDialogEntersThemAndHandsThemOver()
    {
        SilentService service;
        TOptionsForm form(service, common.get());
        QVERIFY(form.AccountPage);
        form.AccountPage->ServiceIdEdit->setText("8SDK-9");
        form.AccountPage->ServicePasswordEdit->setText("s3cret");
        // One click has to do three things: accept the dialog, update the fields of the running
        // TCommon and write the row of its current user, admin.
        form.Button1->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(common->ServiceAccountId, QStringLiteral("8SDK-9"));
        QCOMPARE(common->ServiceAccountPassword, QStringLiteral("s3cret"));
        QCOMPARE(ServiceAccounts::Read(*common, QStringLiteral("admin")).servicePassword, QStringLiteral("s3cret"));
    }

private:
    // Members are destroyed in reverse order, so data is declared before common to outlive it, as
    // in cleanup.
    std::unique_ptr<TestDataFolder> data;
    std::unique_ptr<TCommon> common;
};

QTEST_MAIN(TestServiceAccounts)
#include "tst_serviceaccounts.moc"
