/*
 * Checks the pop-up notices that slide in at the bottom right of the screen, wait, and slide out
 * again. The step arithmetic is tested on its own with fixed numbers; the other tests open real
 * windows and let their timers run. Timer1 drives the slide in, AutoHideTimer counts the display
 * time, and Timer2 runs from the timeout or click until the window is gone, with Closing set once
 * the slide out has really begun. Open notices and the cursor position are shared by the tests, so
 * both are reset after each one.
 */
#include "core/NewSpeedButton.h"
#include "core/NoticeForm.h"
#include "core/NoticeSlide.h"
#include "NoticeTestHelper.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestNoticeForm : public QObject
{
    Q_OBJECT

    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

    // Runs the slide-in to its rest position.
    static void WaitAtRest(TMessageForm *notice)
    {
        // Timer1 stops when the notice has arrived; the macro keeps the event loop running
        // meanwhile, without which no timer would fire.
        QTRY_VERIFY(!notice->Timer1->isActive());
        // QRect::bottom() is the last row inside the screen, so 1 is added to get the edge. The
        // notice rests 5 pixels above it.
        QCOMPARE(notice->y(), Screen().bottom() + 1 - notice->height() - 5);
    }

private slots:
    // Qt Test calls this after each test function and data row. A notice left open would be
    // counted by OpenNotices() in the next test or be reused by its kind.
    void cleanup()
    {
        for (TMessageForm *notice : OpenNotices())
            delete notice;
        // The top left corner is away from the notices, so a cursor left by the hover test cannot
        // hold up a later slide out.
        QCursor::setPos(Screen().topLeft());
    }

    void slideSteps_data()
    {
        QTest::addColumn<bool>("slideIn");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("nextTop");
        QTest::addColumn<bool>("finished");
        // Screen 600 high, notice 140 high: rest at 455, halfway mark at 230.
        QTest::newRow("in: below rest moves up") << true << 600 << 596 << false;
        // Steps are 4 pixels: 457 - 4 = 453 passes the rest position 455, and the move is not
        // finished yet. The next row is the step that puts it back to 455.
        QTest::newRow("in: 2 below rest overshoots") << true << 457 << 453 << false;
        QTest::newRow("in: above rest snaps") << true << 453 << 455 << true;
        QTest::newRow("out: lower half moves down") << false << 455 << 459 << false;
        QTest::newRow("out: at bottom edge done") << false << 600 << 600 << true;
        QTest::newRow("out: halfway counts as lower") << false << 230 << 234 << false;
        QTest::newRow("out: upper half moves up") << false << 229 << 225 << false;
        // At -140 the 140 high notice has its lower edge at 0, so nothing of it is left on the
        // screen.
        QTest::newRow("out: above screen done") << false << -140 << -140 << true;
    }
    void slideSteps()
    {
        QFETCH(bool, slideIn);
        QFETCH(int, top);
        QFETCH(int, nextTop);
        QFETCH(bool, finished);
        const NoticeSlide::Move move =
            slideIn ? NoticeSlide::SlideInStep(top, 600, 140) : NoticeSlide::SlideOutStep(top, 600, 140);
        QCOMPARE(move.top, nextTop);
        QCOMPARE(move.finished, finished);
    }

    void risesAtBottomRight()
    {
        TMessageForm *notice = ShowTimedNotice(QStringLiteral("新短信"), QStringLiteral("您有1条新短信"), 5);
        QCOMPARE(notice->x(), Screen().right() + 1 - 180 - 5);
        WaitAtRest(notice);
    }

    void sameKindReusesWindow()
    {
        TMessageForm *first = ShowNotice(7, QStringLiteral("来电"), QStringLiteral("一"), 2);
        // Lets some of the first notice's time pass, so that a restarted count differs from one
        // that went on.
        QTest::qWait(50);
        TMessageForm *second = ShowNotice(7, QStringLiteral("来电提醒"), QStringLiteral("二"), 3);
        QCOMPARE(second, first);
        QCOMPARE(OpenNotices().size(), 1);
        QCOMPARE(second->Label1->text(), QStringLiteral("来电提醒"));
        QCOMPARE(second->Label2->text(), QStringLiteral("二"));
        // The time counts from the second call.
        QCOMPARE(second->AutoHideTimer->interval(), 3000);
        QVERIFY(second->AutoHideTimer->remainingTime() > 2500);
        // Another kind, and kind 0, make new windows; kind 0 windows stand at the same place.
        ShowNotice(8, QStringLiteral("x"), QStringLiteral("y"), 3);
        TMessageForm *timed1 = ShowTimedNotice(QStringLiteral("a"), QStringLiteral("b"), 3);
        TMessageForm *timed2 = ShowTimedNotice(QStringLiteral("a"), QStringLiteral("b"), 3);
        QVERIFY(timed1 != timed2);
        // One window for kind 7, one for kind 8 and the two timed ones.
        QCOMPARE(OpenNotices().size(), 4);
        WaitAtRest(timed1);
        WaitAtRest(timed2);
        QCOMPARE(timed1->pos(), timed2->pos());
    }

    void zeroSecondsNeverHides()
    {
        // A QPointer turns null when the window is deleted, which is how these tests see that a
        // notice has closed.
        QPointer<TMessageForm> notice = ShowTimedNotice(QStringLiteral("提示"), QStringLiteral("不会自动关闭"), 0);
        WaitAtRest(notice);
        QVERIFY(!notice->AutoHideTimer->isActive());
        QTest::qWait(300);
        QVERIFY(notice);
        QVERIFY(!notice->Timer2->isActive());
        QVERIFY(!notice->Closing);
        // A click on the text closes it.
        QTest::mouseClick(notice->Label2, Qt::LeftButton);
        QTRY_VERIFY(notice.isNull());
    }

    void hoverPausesSlideOutAfterTimeout()
    {
        QPointer<TMessageForm> notice = ShowTimedNotice(QStringLiteral("提示"), QStringLiteral("悬停"), 1);
        WaitAtRest(notice);
        const int restTop = notice->y();
        QCursor::setPos(notice->frameGeometry().center());
        // Makes sure the cursor really moved, since the rest of the test depends on the notice
        // seeing it.
        QCOMPARE(QCursor::pos(), notice->frameGeometry().center());
        // The timeout starts Timer2 even under the mouse, but the notice neither moves nor sets
        // Closing until the cursor has left.
        QTRY_VERIFY(notice->Timer2->isActive());
        QTest::qWait(200);
        QVERIFY(notice);
        QCOMPARE(notice->y(), restTop);
        QVERIFY(!notice->Closing);
        QCursor::setPos(Screen().topLeft());
        QTRY_VERIFY(notice->Closing);
        QTRY_VERIFY(notice.isNull());
    }

    void textClickRunsCallbackWithStoredTexts()
    {
        NoticeTexts seen;
        const NoticeTexts texts{QStringLiteral("13912345678"), QStringLiteral("42")};
        // 30 seconds is longer than the QTRY_VERIFY below waits, so the closing it sees comes from
        // the click and not from the timeout.
        QPointer<TMessageForm> notice = ShowNewNotice(
            QStringLiteral("新短信"), QStringLiteral("点击查看"), 30,
            [&seen](NoticeTexts &stored) {
                seen = stored;
                // An exception from the callback must not get out of the click handling or keep
                // the notice from closing.
                throw std::runtime_error("swallowed");
            },
            &texts);
        QTest::mouseClick(notice->Label2, Qt::LeftButton);
        QCOMPARE(seen, texts);
        // A clicked notice closes without waiting for the mouse.
        QVERIFY(!notice->AutoHideTimer->isActive());
        QVERIFY(notice->Timer2->isActive());
        QTRY_VERIFY(notice.isNull());
    }

    void reuseWithoutTextsKeepsThemAndClearsCallback()
    {
        const NoticeTexts texts{QStringLiteral("a"), QStringLiteral("b")};
        TMessageForm *notice = ShowNotice(3, QStringLiteral("t"), QStringLiteral("x"), 30,
                                          [](NoticeTexts &) {}, &texts);
        // Leaving out the texts keeps the stored ones, but leaving out the callback removes the
        // old one, so a reused notice cannot run an action meant for its earlier message.
        ShowNotice(3, QStringLiteral("t"), QStringLiteral("y"), 30);
        QCOMPARE(notice->Texts, texts);
        QVERIFY(!notice->OnTextClick);
    }

    void pinHoldsAndReleaseResumes()
    {
        QPointer<TMessageForm> notice = ShowTimedNotice(QStringLiteral("提示"), QStringLiteral("固定"), 1);
        WaitAtRest(notice);
        // Waits until the slide out has begun, so the pin has to stop a moving notice and not just
        // a waiting one.
        QTRY_VERIFY(notice->Closing);
        notice->PinBtn->click();
        QVERIFY(notice->PinBtn->Down());
        QVERIFY(!notice->Timer2->isActive());
        QVERIFY(!notice->AutoHideTimer->isActive());
        const int heldTop = notice->y();
        // While pinned, a press on the text drags instead of clicking.
        QTest::mouseClick(notice->Label2, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(notice);
        QCOMPARE(notice->y(), heldTop);
        notice->PinBtn->click();
        QVERIFY(!notice->PinBtn->Down());
        // Releasing the pin starts both timers again, and the notice then closes without another
        // click.
        QVERIFY(notice->AutoHideTimer->isActive());
        QVERIFY(notice->Timer2->isActive());
        QTRY_VERIFY(notice.isNull());
    }
};

QTEST_MAIN(TestNoticeForm)
#include "tst_noticeform.moc"
