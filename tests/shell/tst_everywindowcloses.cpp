// Every feature window the main window opens goes again as a user closes it: by the close box of
// its frame and by Ctrl+W, out of the work area and out of its global, so the next opening makes
// it anew. The contact list lives for the whole run: the same two roads minimise it.

#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "core/FeatureWindows.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>


namespace {

enum class CloseRoad { CloseBox, CtrlW };

} // namespace


class TestEveryWindowCloses : public QObject, MainWindowFixture
{
    Q_OBJECT

    // As the start-up does, on the contact list with its group tree.
    void StartAsTheProgram()
    {
        CreateData({"insert into addrbook (姓名, 移动电话1, userid) values ('甲', '13911112222', 'admin')"});
        FeatureWindows::Clear();
        RegisterInstalledWindows();
        LogInWithTelephony(QStringLiteral("admin"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->CreateFirstWindow(FeatureWindow::ContactList);
        HostContactGroupTree(*form, *AddrBookForm);
    }

    // The window in front of the work area, as its command opens it.
    QMdiSubWindow *Open(FeatureWindow window)
    {
        QWidget *widget = nullptr;
        ModalsDuring([this, window, &widget] {
            switch (window) {
            case FeatureWindow::FaxLog:
            case FeatureWindow::VoiceLog:
            case FeatureWindow::MailLog:
                widget = form->OpenLogWindow(window, LogMode::Pending);
                break;
            default:
                widget = form->OpenFeatureWindow(window);
            }
            QTest::qWait(20);
        });
        if (!widget)
            return nullptr;
        auto *sub = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
        if (sub) {
            sub->showNormal();
            form->MdiArea->setActiveSubWindow(sub);
        }
        return sub;
    }

    static void Close(QMdiSubWindow &sub, CloseRoad road)
    {
        if (road == CloseRoad::CloseBox) {
            // What the frame's close box does.
            sub.close();
            return;
        }
        // A box the opening showed (a port another test holds) leaves no window active offscreen.
        sub.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sub.window()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && sub.isAncestorOf(focus) ? focus : sub.widget(), Qt::Key_W, Qt::ControlModifier);
    }

private slots:
    void cleanup() { CloseAllAndReset(); }

    void featureWindowCloses_data()
    {
        QTest::addColumn<FeatureWindow>("window");
        QTest::addColumn<CloseRoad>("road");
        for (const FeatureWindowPlace &place : FeatureWindows::Places()) {
            if (place.window == FeatureWindow::ContactList)
                continue;
            const int number = int(place.window);
            QTest::addRow("window %d, close box", number) << place.window << CloseRoad::CloseBox;
            QTest::addRow("window %d, Ctrl+W", number) << place.window << CloseRoad::CtrlW;
        }
    }
    void featureWindowCloses()
    {
        QFETCH(FeatureWindow, window);
        QFETCH(CloseRoad, road);
        StartAsTheProgram();
        QVERIFY(FeatureWindows::IsRegistered(window));
        QPointer<QMdiSubWindow> sub = Open(window);
        QVERIFY(sub);
        const QString name = QString::fromLatin1(sub->widget()->metaObject()->className());
        QPointer<QWidget> widget = sub->widget();
        Close(*sub, road);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY2(!sub, qPrintable(name + QStringLiteral(" stays open")));
        QVERIFY(!widget);
        QVERIFY2(!FeatureWindows::Existing(window), qPrintable(name));
        // The next opening makes it anew.
        QVERIFY(Open(window));
    }

    void contactListMinimises_data()
    {
        QTest::addColumn<CloseRoad>("road");
        QTest::newRow("close box") << CloseRoad::CloseBox;
        QTest::newRow("Ctrl+W") << CloseRoad::CtrlW;
    }
    void contactListMinimises()
    {
        QFETCH(CloseRoad, road);
        StartAsTheProgram();
        QMdiSubWindow *sub = Open(FeatureWindow::ContactList);
        QVERIFY(sub);
        Close(*sub, road);
        QTRY_VERIFY(sub->isMinimized());
        QVERIFY(AddrBookForm);
    }
};

QTEST_MAIN(TestEveryWindowCloses)
#include "tst_everywindowcloses.moc"
