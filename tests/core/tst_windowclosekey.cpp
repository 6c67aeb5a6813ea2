// Ctrl+W closes the window it is pressed in as its close box does: a dialog (a running exec
// ends as rejected), a message box, a window of its own; a window whose close handling refuses
// stays; the main window stays open.
#include "core/ProgressForm.h"
#include "core/WindowRules.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// A window with a line edit that has the keyboard; its close handling may refuse.
class KeyedWindow : public QDialog
{
public:
    explicit KeyedWindow(bool refuses = false) : refuses_(refuses)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
    QLineEdit *edit;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuses_)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

private:
    bool refuses_;
};

static void PressCtrlW(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_W, Qt::ControlModifier);
}

class TestWindowCloseKey : public QObject
{
    Q_OBJECT

    // Installed on the application while the test runs.
    WindowRules rules;

private slots:

    void closesAsTheCloseBox_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<bool>("closed");
        QTest::newRow("window") << false << true;
        QTest::newRow("window that refuses") << true << false;
    }
    void closesAsTheCloseBox()
    {
        QFETCH(bool, refuses);
        QFETCH(bool, closed);
        KeyedWindow window(refuses);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.edit->setFocus();
        PressCtrlW(window.edit);
        QCOMPARE(!window.isVisible(), closed);
    }

    // A modal dialog's exec ends, rejected, as its close box ends it.
    void modalDialogEndsRejected()
    {
        KeyedWindow dialog;
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.edit->setFocus();
            PressCtrlW(dialog.edit);
        });
        // Without the key the dialog would end accepted, later.
        QTimer::singleShot(3000, &dialog, &QDialog::accept);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void messageBoxCloses()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("完成"), QMessageBox::Ok);
        QTimer::singleShot(0, &box, [&box] { PressCtrlW(&box); });
        // Without the key the box would end only here.
        bool leftOpen = false;
        QTimer::singleShot(3000, &box, [&box, &leftOpen] {
            leftOpen = true;
            box.accept();
        });
        box.exec();
        QVERIFY(!leftOpen);
    }

    // A progress window tells the close box from the loop's own close: the key cancels the run.
    void progressWindowCancels()
    {
        TProgressForm progress(nullptr, true, false);
        bool cancelled = false;
        progress.OnCancel = [&cancelled] { cancelled = true; };
        progress.show();
        progress.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        PressCtrlW(&progress);
        QVERIFY(progress.Cancelled);
        QVERIFY(cancelled);
    }

    void mainWindowStaysOpen()
    {
        QMainWindow window;
        auto *edit = new QLineEdit(&window);
        window.setCentralWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        PressCtrlW(edit);
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestWindowCloseKey)
#include "tst_windowclosekey.moc"
