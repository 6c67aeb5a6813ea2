// The front MDI window and the keyboard after a dialog, under a real X server and window
// manager: there the main window loses the activation to each dialog and gets it back from the
// window manager, which an offscreen run never shows. Run by tests/run-under-window-manager.sh;
// skipped on any other platform.

#include "../core/ModalTestHelper.h"
#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "core/MessageBoxes.h"
#include "records/KnowLedgeFrm.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBox>

namespace {

QString Describe(const QWidget *widget)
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
    void workRecordsKeepTheFrontAndTheKeyboard_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("chosen");
        for (bool chosen : {false, true}) {
            const char *how = chosen ? ", file chosen" : ", cancelled";
            QTest::addRow("导出记录%s", how) << false << false << chosen;
            QTest::addRow("导入记录%s", how) << true << false << chosen;
            QTest::addRow("导出记录, maximized%s", how) << false << true << chosen;
            QTest::addRow("导入记录, maximized%s", how) << true << true << chosen;
        }
    }
    void workRecordsKeepTheFrontAndTheKeyboard()
    {
        QFETCH(bool, import);
        QFETCH(bool, maximized);
        QFETCH(bool, chosen);
        if (maximized)
            AddrBookForm->parentWidget()->showMaximized();
        AddrBookForm->DBGridEh1->setFocus();
        HostWorkRecordGroupTree(*form);
        auto *box = form->dxNavBar1->findChild<QToolBox *>();
        QVERIFY(box);
        for (int index = 0; index < box->count(); ++index) {
            if (box->itemText(index) == QStringLiteral("工作管理"))
                box->setCurrentIndex(index);
        }
        QTRY_VERIFY(KnowLedgeFrm);
        QWidget *records = KnowLedgeFrm.data();
        QTRY_COMPARE(form->MdiArea->activeSubWindow()->widget(), records);
        auto *grid = records->findChild<QTableView *>();
        QVERIFY(grid);
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTRY_COMPARE(QApplication::focusWidget(), grid);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("records.csv"));
        if (import) {
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::WriteOnly));
            csv.write("ID,Question\r\n");
        }
        // The file dialog is answered once it has the keyboard, the boxes after the run as they come.
        bool dialogShown = false;
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, qApp, [&dialogShown, &file, chosen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            if (!dialog->isActiveWindow())
                return;
            dialogShown = true;
            // The user types the name and presses Enter, or Escape.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (chosen && name)
                name->setText(file);
            QTest::keyClick(name ? static_cast<QWidget *>(name) : dialog, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        boxes.start(20);
        if (import)
            KnowLedgeFrm->ImportClick();
        else
            KnowLedgeFrm->ExportClick();
        QVERIFY(dialogShown);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        boxes.stop();
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QTRY_COMPARE(form->MdiArea->activeSubWindow()->widget(), records);
        QTRY_VERIFY2(QApplication::focusWidget() == grid, qPrintable(Describe(QApplication::focusWidget())));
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
        QTRY_VERIFY2(QApplication::focusWidget() == name, qPrintable(Describe(QApplication::focusWidget())));
    }
};

QTEST_MAIN(TestWindowManagerFocus)
#include "tst_windowmanagerfocus.moc"
