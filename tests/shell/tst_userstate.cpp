// What the main window's creation decides from the database and save.dat: the hidden commands
// of the rights, the service server keys, the low-balance warning, the account row of a first
// login and the rights read from userInfo.

#include "ShellTestSupport.h"

#include "core/Common.h"
#include "core/IniFileRM.h"
#include "shell/RightsTable.h"
#include "shell/ServiceSettings.h"
#include "shell/SingleInstance.h"
#include "shell/UserState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets QTest::addColumn and QFETCH carry a UserRights value, which they pass through Qt's
// meta-type system.
Q_DECLARE_METATYPE(UserRights)

class TestUserState : public QObject
{
    Q_OBJECT

private slots:
    // The six flags of UserRights are, in order, administrator, SMS, fax, voice, phone and mail.
    // Each row takes away one flag to show what that flag alone hides, and the last row takes away
    // all of them.
    void hiddenCommands_data()
    {
        QTest::addColumn<UserRights>("rights");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("commands");
        // These commands are hidden from everyone who is not the administrator, whatever other
        // rights he has.
        const QStringList admin = {"dxBarButton18", "dxBarButton19", "dxBarButton21", "dxBarButton22", "dxNavBar1Item15",
                                   "dxBarButton35", "dxBarSubItem5", "dxBarButton36", "ToolBar3", "ToolBar2", "ToolBar5"};
        QTest::newRow("administrator with every right") << UserRights{true, true, true, true, true, true}
                                                        << QStringList() << QStringList();
        QTest::newRow("user with every right") << UserRights{false, true, true, true, true, true} << QStringList()
                                               << admin;
        QTest::newRow("administrator without SMS")
            << UserRights{true, false, true, true, true, true} << QStringList{"短信管理"}
            << QStringList{"N4", "dxBarLargeButton8", "dxBarLargeButton3", "dxBarLargeButton10"};
        QTest::newRow("administrator without fax") << UserRights{true, true, false, true, true, true}
                                                   << QStringList{"网络传真"}
                                                   << QStringList{"N41", "dxBarLargeButton7"};
        QTest::newRow("administrator without voice") << UserRights{true, true, true, false, true, true}
                                                     << QStringList{"语音广播"}
                                                     << QStringList{"dxBarSubItem1", "dxBarLargeButton9"};
        QTest::newRow("administrator without phone")
            << UserRights{true, true, true, true, false, true} << QStringList{"电话管理"}
            << QStringList{"dxBarSubItem3", "dxBarButton23", "dxBarLargeButton11", "dxBarLargeButton12"};
        QTest::newRow("administrator without mail")
            << UserRights{true, true, true, true, true, false} << QStringList{"邮件"}
            << QStringList{"dxBarSubItem2", "dxBarLargeButton13", "dxBarLargeButton14"};
        // The expected lists are joined in the order SMS, fax, voice, phone, mail, and the
        // administrator's commands come last. String lists compare by position, so a change of
        // order in HiddenCommandsFor fails this row even when the same names are hidden.
        QTest::newRow("user without rights")
            << UserRights{false, false, false, false, false, false}
            << QStringList{"短信管理", "网络传真", "语音广播", "电话管理", "邮件"}
            << QStringList{"N4", "dxBarLargeButton8", "dxBarLargeButton3", "dxBarLargeButton10", "N41",
                           "dxBarLargeButton7", "dxBarSubItem1", "dxBarLargeButton9", "dxBarSubItem3", "dxBarButton23",
                           "dxBarLargeButton11", "dxBarLargeButton12", "dxBarSubItem2", "dxBarLargeButton13",
                           "dxBarLargeButton14"} + admin;
    }
    void hiddenCommands()
    {
        QFETCH(UserRights, rights);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, commands);
        const HiddenCommands hidden = HiddenCommandsFor(rights);
        QCOMPARE(hidden.navigationGroups, groups);
        QCOMPARE(hidden.commands, commands);
    }

    // Case is ignored but nothing is trimmed: AdMiN is the administrator, while a leading blank
    // makes it another user.
    void administrator_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("lower") << "admin" << true;
        QTest::newRow("upper") << "ADMIN" << true;
        QTest::newRow("mixed") << "AdMiN" << true;
        QTest::newRow("other") << "admin2" << false;
        QTest::newRow("blank") << " admin" << false;
    }
    void administrator()
    {
        QFETCH(QString, user);
        QFETCH(bool, admin);
        QCOMPARE(UserState::IsAdministrator(user), admin);
    }

    // A warning needs three things together: an account id, type 0 or 1, and a balance strictly
    // below 10. So 9.99 warns and 10.0 does not.
    void lowBalance_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("warns");
        QTest::newRow("9.99 type 0") << "8001" << 9.99 << 0 << true;
        QTest::newRow("9.99 type 1") << "8001" << 9.99 << 1 << true;
        QTest::newRow("10 type 0") << "8001" << 10.0 << 0 << false;
        QTest::newRow("10.5 type 1") << "8001" << 10.5 << 1 << false;
        // Type 2 gives no warning at any balance tried here, not even at 0.
        QTest::newRow("0 type 2") << "8001" << 0.0 << 2 << false;
        QTest::newRow("9.99 type 2") << "8001" << 9.99 << 2 << false;
        // Without an account id a balance of 0 only means that nothing has been set up yet, so it
        // must not warn.
        QTest::newRow("no account") << "" << 0.0 << 0 << false;
        QTest::newRow("negative") << "8001" << -3.0 << 0 << true;
    }
    void lowBalance()
    {
        QFETCH(QString, account);
        QFETCH(double, balance);
        QFETCH(int, type);
        QFETCH(bool, warns);
        QCOMPARE(UserState::IsLowBalance(account, balance, type), warns);
    }

    // ServerDefault holds the index that is appended to ServerIp and ServerPort. With 1 the pair
    // ServerIp1 and ServerPort1 is read, giving sms.example and 9000, and the entries ending in 0
    // are ignored.
    void serviceServer_data()
    {
        QTest::addColumn<QStringList>("keys");  // key=value pairs of section Server
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("nothing stored") << QStringList() << "" << 80;
        // Stored servers do not count until one is marked: the host stays empty and the port falls
        // back to 80, not to the stored 8080. An index of -1 has the same effect.
        QTest::newRow("no default marked") << QStringList{"ServerIp0=10.0.0.5", "ServerPort0=8080"} << "" << 80;
        QTest::newRow("default -1") << QStringList{"ServerDefault=-1", "ServerIp0=10.0.0.5"} << "" << 80;
        QTest::newRow("second server") << QStringList{"ServerDefault=1", "ServerIp0=10.0.0.5", "ServerIp1=sms.example",
                                                      "ServerPort1=9000"}
                                       << "sms.example" << 9000;
        QTest::newRow("port missing") << QStringList{"ServerDefault=0", "ServerIp0=10.0.0.5"} << "10.0.0.5" << 80;
    }
    void serviceServer()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, host);
        QFETCH(int, port);
        // Each row gets its own folder, so keys written for one row cannot reach the next.
        TestDataFolder data;
        TIniFileRM saveDat(data.Path(QStringLiteral("save.dat")));
        // The key is the part before the first equals sign and the value is all the rest, so a
        // value could contain an equals sign itself.
        for (const QString &pair : keys)
            saveDat.WriteString(QStringLiteral("Server"), pair.section('=', 0, 0), pair.section('=', 1));
        const ServiceServer server = ServiceServer::Read(saveDat);
        QCOMPARE(server.host, host);
        QCOMPARE(server.port, port);
    }

    // The port is stored as text. A fraction is cut off, not rounded, so 8080.7 gives 8080; text
    // that is no number, or is empty, gives 0 rather than an error.
    void proxy_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<int>("port");
        QTest::newRow("number") << "3128" << 3128;
        QTest::newRow("fraction") << "8080.7" << 8080;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void proxy()
    {
        QFETCH(QString, portText);
        QFETCH(int, port);
        TestDataFolder data;
        TIniFileRM saveDat(data.Path(QStringLiteral("save.dat")));
        // Before any key is written the proxy must read as unused, so a missing UseProxy means no.
        QVERIFY(!ProxySettings::Read(saveDat).used);
        saveDat.WriteBool("HTTP", "UseProxy", true);
        saveDat.WriteString("HTTP", "ProxyHost", "proxy.lan");
        saveDat.WriteString("HTTP", "ProxyPort", portText);
        const ProxySettings proxy = ProxySettings::Read(saveDat);
        QVERIFY(proxy.used);
        QCOMPARE(proxy.host, QStringLiteral("proxy.lan"));
        QCOMPARE(proxy.port, port);
    }

    void firstLoginCreatesTheAccountRow()
    {
        TestDataFolder data;
        // The user exists with rights but has no account row yet. The fax right is not named here,
        // and further down it has to read as not granted.
        data.CreateDatabase({"insert into userInfo (UserId, Password, smsP, phoneP, emailP) values ('amy', '', 1, 0, 1)"});
        {
            TCommon common;
            QVERIFY(common.IsConnected());
            // The log-in is spelled differently from the stored amy on purpose: the rights must
            // still be found.
            common.CurrentUserId = QStringLiteral("Amy");
            common.BindUserQueries();
            // LoadAccount returns the balance. For a user without an account row it creates the
            // row, which gives 0 and an empty service id.
            QCOMPARE(UserState::LoadAccount(common), 0.0);
            QVERIFY(common.ServiceAccountId.isEmpty());
            UserState::LoadRights(common);
            QVERIFY(common.CanSms);
            QVERIFY(!common.CanPhone);
            QVERIFY(common.CanEmail);
            QVERIFY(!common.CanFax);
            // UserInfo holds every user afterwards.
            QCOMPARE(common.UserInfo.RecordCount(), 2);
        }
        // The new row keeps the id as it was typed at the log-in, not as userInfo spells it.
        QCOMPARE(data.Value("select count(*) from account where UserId='Amy'").toInt(), 1);
        {
            // A second log-in with a fresh TCommon, so the values below can only come from the
            // database. It is spelled amy and has to find the row made for Amy.
            TCommon common;
            common.CurrentUserId = QStringLiteral("amy");
            common.BindUserQueries();
            // No where clause is needed, as the table holds a single row at this point.
            common.ExecSql("update account set RegistNum='8001', RegistPwd='p', RegistType=1, Balance=9.99");
            QCOMPARE(UserState::LoadAccount(common), 9.99);
            QCOMPARE(common.ServiceAccountId, QStringLiteral("8001"));
            QCOMPARE(common.AccountType, 1);
        }
        // Counted over all users: a lookup that minded case would have added a second row for amy.
        QCOMPARE(data.Value("select count(*) from account").toInt(), 1);
    }

    void secondInstanceIsRefused()
    {
        TestDataFolder data;
        SingleInstance first;
        QVERIFY(first.TryAcquire());
        SingleInstance second;
        QVERIFY(!second.TryAcquire());
        // A failed TryAcquire does not say why it failed. HeldByAnother tells a lock held by a
        // running copy from one that could not be written, so both are checked here and in the
        // next test.
        QVERIFY(second.HeldByAnother());
    }

    // A lock that cannot be written (here: its folder is a file) is no other copy running.
    void unwritableLockIsNoOtherCopy()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SingleInstance instance(folder.filePath(QStringLiteral("file/Pelmark.lock")));
        QVERIFY(!instance.TryAcquire());
        QVERIFY(!instance.HeldByAnother());
    }
};

QTEST_MAIN(TestUserState)
#include "tst_userstate.moc"
