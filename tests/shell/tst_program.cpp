// The program itself: started offscreen on a fresh data folder, it creates the embedded
// database, logs in, shows the main window and ends; a second copy on the same data folder is
// refused while the first runs.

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
