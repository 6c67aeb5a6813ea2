// The front MDI window and the keyboard after a dialog, under a real X server and window
// manager: there the main window loses the activation to each dialog and gets it back from the
// window manager, which an offscreen run never shows. Run by tests/run-under-window-manager.sh;
// skipped on any other platform.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"
#include "WorkRecordsFileRun.h"

#include "contacts/AddrBookForm.h"
#include "core/MessageBoxes.h"
#include "records/KnowLedgeFrm.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

namespace {

QString DescribeFocus(const QWidget *widget)
{
    QString text;
    for (const QObject *object = widget; object; object = object->parent())
        text += QString::fromLatin1(object->metaObject()->className()) + u'(' + object->objectName() + QStringLiteral(") < ");
    return text.isEmpty() ? QStringLiteral("nothing") : text;
}

} // namespace

class TestWindowManagerFocus : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tests/run-under-window-manager.sh)");
    }

    void init()
    {
        CreateData({"insert into addrbook (姓名, userid) values ('甲', 'admin')",
                    "insert into KnowLedge (ID, Question, GroupId, UserId) values ('k1', '甲', 1, 'admin')"});
        FeatureWindows::Clear();
        RegisterInstalledWindows();
        LogIn(QStringLiteral("admin"), false);
        form->resize(1366, 738);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { CloseAllAndReset(); }

    // 导出记录 and 导入记录 of 工作管理, opened over 客户资料: after the file dialog and the boxes
    // of the run, 工作管理 is in front with the keyboard in the grid the user clicked.
    void workRecordsKeepTheFrontAndTheKeyboard_data() { AddWorkRecordsFileRows(); }
    void workRecordsKeepTheFrontAndTheKeyboard()
    {
        QFETCH(bool, import);
        QFETCH(bool, maximized);
        QFETCH(bool, chosen);
        QTableView *grid = ClickAWorkRecord(*form, maximized);
        QVERIFY(grid);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QVERIFY(RunWorkRecordsFileCommand(import, chosen));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        const auto front = [this] {
            const QMdiSubWindow *window = form->MdiArea->activeSubWindow();
            return window ? window->widget() : nullptr;
        };
        QTRY_COMPARE(front(), KnowLedgeFrm.data());
        QTRY_VERIFY2(QApplication::focusWidget() == grid, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }

    // A message box over an MDI window hands the keyboard back to the box that had it.
    void messageBoxGivesTheKeyboardBack()
    {
        QLineEdit *name = AddrBookForm->Edit2;
        QVERIFY(name);
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        auto answer = WhenModalShows([](QWidget *modal) { modal->close(); });
        ShowMessage(AddrBookForm, QStringLiteral("请先勾选要删除的记录"));
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QTRY_VERIFY2(QApplication::focusWidget() == name, qPrintable(DescribeFocus(QApplication::focusWidget())));
    }
};

QTEST_MAIN(TestWindowManagerFocus)
#include "tst_windowmanagerfocus.moc"
