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

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void startsLogsInAndShowsTheMainWindow()
    {
        TestDataFolder data;
        data.RegisterSandrel();
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("PELMARK_LOGIN_PASSWORD", AdminPassword);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PELMARK_PROGRAM), {"--login", "Admin", "--close-after", "500"});
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(output.contains("main window shown"), qPrintable(output));
        // The contact list is the first window, an MDI child of the main window.
        QVERIFY2(output.contains(QStringLiteral("main window shown with [客户资料")), qPrintable(output));

        // The login stored its values; the main window's creation added the account row.
        QCOMPARE(LoginValues::Read(data.Path("server.dat")).lastUser, QStringLiteral("Admin"));
        QCOMPARE(data.Value("select count(*) from account where UserId='Admin'").toInt(), 1);
        QVERIFY(!QFile::exists(data.Path("temp")));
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
        QVERIFY(program.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(program.readAllStandardError()).contains("Corvane软件已经运行"), "no refusal");
        QVERIFY(!QFile::exists(data.Path("PELMARK.db")));
        QVERIFY(!QFile::exists(data.Path("server.dat")));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
