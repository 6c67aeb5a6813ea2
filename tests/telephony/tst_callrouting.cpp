// The call windows and call notices as the program runs them: a CTI server of the test's own
// sends its datagrams to the gateway's socket, the telephone server link hands them to its
// handler, and the call windows are installed as the start-up installs them. A call shows
// exactly one of its window and its notice, as the settings say; a click on the notice brings
// that call's one window forward.

#include "CallTestData.h"
#include "CallWindowsOnScreen.h"
#include "tests/shell/RunModules.h"
#include "tests/shell/ShellTestSupport.h"

#include "core/WindowOpeners.h"
#include "telephony/CallWindows.h"
#include "tests/core/NoticeTestHelper.h"

#include <QLabel>

namespace {

QList<QWidget *> CallWindows()
{
    QList<QWidget *> windows;
    for (TCallInInfoFrm *window : OpenWindows<TCallInInfoFrm>())
        windows << window;
    for (TDialFrm *window : OpenWindows<TDialFrm>())
        windows << window;
    return windows;
}

} // namespace

class TestCallRouting : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        data = std::make_unique<TestDataFolder>();
        data->RegisterSandrel();
        data->CreateDatabase({LocalLineRow, "insert into userInfo (UserId, Password, LineId) values ('bob', '', 7)"});
    }

    void cleanup()
    {
        CloseCallWindows();
        WindowOpeners::Factories().QuickDial = nullptr;
        modules.Reset();
        data.reset();
    }

    void windowOrNotice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("noticeOnly");
        QTest::addColumn<QString>("title");
        const QString in = Number + QLatin1Char('|') + CallId;
        const QString out = CallId + QLatin1Char('|') + Number;
        QTest::newRow("incoming call, window") << int(ctiCallIn) << in << "HideCallNotify" << false << "";
        QTest::newRow("incoming call, notice") << int(ctiCallIn) << in << "HideCallNotify" << true << "来电提示";
        QTest::newRow("outgoing call, window") << int(ctiCallOut) << out << "HideCallOutNotify" << false << "";
        QTest::newRow("outgoing call, notice") << int(ctiCallOut) << out << "HideCallOutNotify" << true << "去电提示";
    }

    void windowOrNotice()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, setting);
        QFETCH(bool, noticeOnly);
        QFETCH(QString, title);
        TIniFileRM(data->Path(QStringLiteral("save.dat"))).WriteBool(QStringLiteral("Call"), setting, noticeOnly);
        modules.Create(QStringLiteral("bob"));
        RegisterCallWindows(*modules.common, modules.link->Client(), modules.link->Handler());

        modules.server->Notify(TCtiMessageType(type), text);
        if (!noticeOnly) {
            QTRY_COMPARE(CallWindows().size(), 1);
            QTest::qWait(300);
            QCOMPARE(CallWindows().size(), 1);
            QVERIFY(OpenNotices().isEmpty());
            return;
        }
        QTRY_COMPARE(OpenNotices().size(), 1);
        QTest::qWait(300);
        QVERIFY(CallWindows().isEmpty());
        TMessageForm *notice = OpenNotices().first();
        QCOMPARE(notice->Label1->text(), title);
        QCOMPARE(notice->Label2->text(), Number);

        // Clicked twice before it has slid away: the one window of the call comes forward.
        QTest::mouseClick(notice->Label2, Qt::LeftButton);
        QCOMPARE(CallWindows().size(), 1);
        QWidget *window = CallWindows().first();
        window->showMinimized();
        QTest::mouseClick(notice->Label2, Qt::LeftButton);
        QCOMPARE(CallWindows(), QList<QWidget *>{window});
        QVERIFY(!window->isMinimized());
        QTRY_VERIFY(window->isActiveWindow());
        QTest::qWait(300);
        QCOMPARE(CallWindows().size(), 1);
        QVERIFY(OpenNotices().size() <= 1);
    }

private:
    std::unique_ptr<TestDataFolder> data;
    RunModules modules;
};

QTEST_MAIN(TestCallRouting)
#include "tst_callrouting.moc"
