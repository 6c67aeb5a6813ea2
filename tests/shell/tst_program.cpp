// The program itself: started offscreen on a fresh data folder, it creates the embedded
// database, logs in, shows the main window and ends; a send cut short is told at the first log-in
// after it and at no later one; a second copy on the same data folder is refused while the first
// runs.

#include "ShellTestSupport.h"

#include "core/IniFileRM.h"
#include "shell/LoginCheck.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// The program started offscreen, logging in as Admin and closing unattended; its error output.
QString LogInAsAdmin(int &exitCode)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PELMARK_LOGIN_PASSWORD", AdminPassword);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PELMARK_PROGRAM), {"--login", "Admin", "--close-after", "500"});
    if (!program.waitForFinished(240000))
        return QStringLiteral("<the program did not end>");
    exitCode = program.exitCode();
    return QString::fromUtf8(program.readAllStandardError());
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void startsLogsInAndShowsTheMainWindow()
    {
        TestDataFolder data;
        data.RegisterSandrel();
        int exitCode = -1;
        const QString output = LogInAsAdmin(exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY2(output.contains("main window shown"), qPrintable(output));
        // The contact list is the first window, an MDI child of the main window.
        QVERIFY2(output.contains(QStringLiteral("main window shown with [客户资料")), qPrintable(output));

        // The login stored its values; the main window's creation added the account row.
        QCOMPARE(LoginValues::Read(data.Path("server.dat")).lastUser, QStringLiteral("Admin"));
        QCOMPARE(data.Value("select count(*) from account where UserId='Admin'").toInt(), 1);
        QVERIFY(!QFile::exists(data.Path("temp")));
    }

    // A send of the user cut short by the end of the last run: the log-in finishes it and shows
    // the notice, which counts as seen once closed.
    void logInTellsASendCutShort()
    {
        TestDataFolder data;
        data.RegisterSandrel();
        data.CreateDatabase({
            "insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
            "values ('开会','2026-12-17 09:00:00','普通短信',1,-1,'Admin')",
            "insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
            "select max(编号),'','13900000001','','','Admin' from smssendlog",
            "insert into sendqueue (编号,发送,姓名,单位,手机号码,userid,InFlight) "
            "select 0,1,'','','13900000001','Admin','smssendlog:' || max(编号) from smssendlog"});
        const QString database = data.Value("select min(DatabaseId) from DatabaseIdentity").toString();
        const qint64 row = data.Value("select max(编号) from smssendlog").toLongLong();
        QVERIFY(!database.isEmpty());
        QVERIFY(QDir().mkpath(data.Path(QStringLiteral("running/") + database)));
        QFile marker(data.Path(QStringLiteral("running/%1/smssendlog-%2").arg(database).arg(row)));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        int exitCode = -1;
        const QString output = LogInAsAdmin(exitCode);
        QVERIFY2(output.contains("main window shown"), qPrintable(output));
        QCOMPARE(data.Value("select count(*) from SendRunNotice where UserId='Admin' and Seen=1").toInt(), 1);
        QCOMPARE(data.Value("select 说明 from smssendlog").toString(), QStringLiteral("普通短信(发送中断)"));
        QCOMPARE(data.Value("select count(*) from sendqueue").toInt(), 0);
        QCOMPARE(data.Value("select Number from SendHeldNumbers where UserId='Admin'").toString(),
                 QStringLiteral("13900000001"));
        QVERIFY(!marker.exists());
    }

    // A send cut short is told at the first log-in after it, and at none after that.
    void cutShortSendIsToldAtOneLogInOnly_data()
    {
        QTest::addColumn<QString>("logTable");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sms") << "smssendlog"
                             << QStringList{"insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                            "values ('开会','2026-12-17 09:00:00','普通短信',1,-1,'Admin')",
                                            "insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                            "select max(编号),'','13900000001','',null,'Admin' from smssendlog"};
        for (const bool fax : {true, false}) {
            const QString table = fax ? "FaxSendLog" : "VoiceSendLog";
            const QString title = fax ? "标题" : "语音标题";
            const QString number = fax ? "传真号码" : "电话号码";
            QTest::newRow(fax ? "fax" : "voice") << table
                                 << QStringList{QStringLiteral("insert into %1 (%2,发送时间,状态,UserId) "
                                                               "values ('开会','2026-12-17 09:00:00',3,'Admin')")
                                                    .arg(table, title),
                                                QStringLiteral("insert into %1Numbers (ID,姓名,%2,单位,ClientSeq,UserId) "
                                                               "select max(ID),'','13900000001','',null,'Admin' from %1")
                                                    .arg(table, number)};
        }
    }

    void cutShortSendIsToldAtOneLogInOnly()
    {
        QFETCH(QString, logTable);
        QFETCH(QStringList, rows);
        TestDataFolder data;
        data.RegisterSandrel();
        data.CreateDatabase(rows);
        const QString database = data.Value("select min(DatabaseId) from DatabaseIdentity").toString();
        const QString key = logTable == QLatin1String("smssendlog") ? "编号" : "ID";
        const qint64 row = data.Value(QStringLiteral("select max(%1) from %2").arg(key, logTable)).toLongLong();
        QVERIFY(QDir().mkpath(data.Path(QStringLiteral("running/") + database)));
        QFile marker(data.Path(QStringLiteral("running/%1/%2-%3").arg(database, logTable).arg(row)));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        // Each notice window the unattended run closed; the settings a fresh folder asks for aside.
        const auto noticesClosed = [](const QString &output) {
            return output.count(QStringLiteral("closed dialog: ")) - output.count(QStringLiteral("closed dialog: 系统设置"));
        };
        for (int logIn = 1; logIn <= 3; ++logIn) {
            int exitCode = -1;
            const QString output = LogInAsAdmin(exitCode);
            QVERIFY2(output.contains("main window shown"), qPrintable(output));
            QVERIFY2(noticesClosed(output) == (logIn == 1 ? 1 : 0), qPrintable(QStringLiteral("log-in %1: %2").arg(logIn).arg(output)));
        }
        QCOMPARE(data.Value("select count(*) from SendRunNotice where UserId='Admin' and Seen=1").toInt(), 1);
    }

    void qtTextsAreChinese()
    {
        LoadQtChineseTexts();
        QMessageBox box(QMessageBox::Information, QStringLiteral("x"), QStringLiteral("y"), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void secondCopyIsRefused()
    {
        TestDataFolder data;
        SingleInstance running;
        QVERIFY(running.TryAcquire());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PELMARK_PROGRAM), {"--close-after", "200"});
        QVERIFY(program.waitForFinished(120000));
        QVERIFY2(QString::fromUtf8(program.readAllStandardError()).contains("Corvane软件已经运行"), "no refusal");
        QVERIFY(!QFile::exists(data.Path("PELMARK.db")));
        QVERIFY(!QFile::exists(data.Path("server.dat")));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
