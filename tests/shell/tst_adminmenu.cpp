/*
 * Checks which administration commands the main window shows to the administrator and to an
 * ordinary user, and that a hidden command refuses when it is triggered. Before each test a new
 * data folder is made with the user amy and the administration windows are registered again; the
 * test then logs in and finds the commands by object name. Afterwards the window and its modules
 * go first and the registrations last.
 */
#include "MainWindowFixture.h"
#include "ForgetAdminWindows.h"
#include "shell/AdminWindows.h"
#include "shell/UserOpLogFrm.h"
#include "shell/UserRecord.h"
#include "tests/core/ModalTestHelper.h"

#include <QMdiSubWindow>
#include <QMessageBox>
#include <QtTest>

namespace {

// A command that does not exist counts as not shown.
bool ShownAction(QMainWindow &window, const char *objectName)
{
    const QAction *action = window.findChild<QAction *>(QLatin1String(objectName));
    return action && action->isVisible();
}

} // namespace

class TestAdminMenu : public QObject, MainWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        CreateData({"insert into userInfo (UserId, UserName, Password, smsP) values ('amy', 'Amy', '', 1)"});
        FeatureWindows::Clear();
        ForgetAdminWindows();
        RegisterAdminWindows();
    }
    void cleanup()
    {
        Reset();
        FeatureWindows::Clear();
        ForgetAdminWindows();
    }

    void administratorCommands()
    {
        LogIn(QStringLiteral("admin"));
        for (const char *name : {"ShowPasswordForm", "dxBarButton18", "dxBarButton36", "dxBarButton35"})
            QVERIFY2(ShownAction(*form, name), name);
        QWidget *log = form->OpenFeatureWindow(FeatureWindow::ContactChangeLog);
        QCOMPARE(log, UserOpLogFrm.data());
        // The MDI frame around the log is what gets maximised, so the check goes through the
        // widget's parent.
        auto *frame = qobject_cast<QMdiSubWindow *>(log->parentWidget());
        QVERIFY(frame && frame->isMaximized());
    }

    void ordinaryUserIsRefusedWhereverHeComesFrom()
    {
        LogIn(QStringLiteral("amy"));
        QVERIFY(ShownAction(*form, "ShowPasswordForm"));
        for (const char *name : {"dxBarButton18", "dxBarButton36", "dxBarButton35"})
            QVERIFY2(!ShownAction(*form, name), name);
        // A hidden command that runs all the same opens nothing.
        for (const char *name : {"dxBarButton18", "dxBarButton36"}) {
            QString told;
            // Set up before trigger(), because the refusal box has to be closed before the check
            // below can read its text.
            OnModal([&told](QWidget *box) {
                if (auto *message = qobject_cast<QMessageBox *>(box))
                    told = message->text();
                box->close();
            });
            form->findChild<QAction *>(QLatin1String(name))->trigger();
            QCOMPARE(told, UserMessage::AdministratorOnly);
        }
    }
};

QTEST_MAIN(TestAdminMenu)
#include "tst_adminmenu.moc"
