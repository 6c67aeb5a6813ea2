/*
 * Checks a speed button at two levels. The drawing plan and the settled state are plain functions,
 * tested from values alone without a widget. The widget itself is then driven by click(),
 * simulated mouse clicks and hand-sent enter and leave events, and read back through its getters,
 * its signals and, for the fill, a grabbed image. Group behaviour depends on a shared parent:
 * buttons with the same group index under one parent act on each other.
 */
#include "core/NewSpeedButton.h"
#include "core/SpeedButtonFace.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

// QTest::addColumn and QFETCH carry values through the meta-type system, so both enums must be
// declared to it before the test class uses them as column types.
Q_DECLARE_METATYPE(SpeedButtonState)
Q_DECLARE_METATYPE(BevelKind)

class TestNewSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void flatFace_data()
    {
        QTest::addColumn<SpeedButtonState>("state");
        QTest::addColumn<bool>("showUp");
        QTest::addColumn<int>("bevelWidth");
        QTest::addColumn<bool>("mouseOver");
        QTest::addColumn<BevelKind>("bevel");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("checkered");
        using S = SpeedButtonState;
        using B = BevelKind;
        QTest::newRow("up, no mouse") << S::Up << false << 1 << false << B::None << 0 << false;
        QTest::newRow("up, mouse over") << S::Up << false << 1 << true << B::Raised << 0 << false;
        // The same input as the row above but for the state: being disabled suppresses the raised
        // bevel that the mouse would bring.
        QTest::newRow("disabled, mouse over") << S::Disabled << false << 1 << true << B::None << 0 << false;
        QTest::newRow("pressed") << S::Down << false << 1 << false << B::Sunken << 1 << false;
        // The checkered fill marks a held-down button at rest. The next row shows the mouse taking
        // the fill away while bevel and shift stay.
        QTest::newRow("held down, no mouse") << S::Exclusive << false << 1 << false << B::Sunken << 1 << true;
        QTest::newRow("held down, mouse over") << S::Exclusive << false << 1 << true << B::Sunken << 1 << false;
        QTest::newRow("show up, no mouse") << S::Up << true << 1 << false << B::Raised << 0 << false;
        QTest::newRow("show up, pressed") << S::Down << true << 2 << false << B::Sunken << 1 << false;
        // The content shift follows the state, not the bevel: with width 0 there is no bevel to
        // draw, yet a press still moves the content by 1.
        QTest::newRow("bevel 0 pressed still shifts") << S::Down << false << 0 << true << B::None << 1 << false;
        QTest::newRow("bevel 0 show up") << S::Up << true << 0 << true << B::None << 0 << false;
    }
    void flatFace()
    {
        QFETCH(SpeedButtonState, state);
        QFETCH(bool, showUp);
        QFETCH(int, bevelWidth);
        QFETCH(bool, mouseOver);
        QFETCH(BevelKind, bevel);
        QFETCH(int, shift);
        QFETCH(bool, checkered);
        FlatFaceInput input;
        input.state = state;
        input.showUp = showUp;
        input.bevelWidth = bevelWidth;
        input.mouseOver = mouseOver;
        const FlatFacePlan plan = PlanFlatFace(input);
        QCOMPARE(plan.bevel, bevel);
        // A plan without a bevel must report width 0 whatever width went in, so "up, no mouse"
        // with input 1 expects 0, while "show up, pressed" keeps its 2.
        QCOMPARE(plan.bevelWidth, bevel == BevelKind::None ? 0 : bevelWidth);
        QCOMPARE(plan.contentShift, shift);
        QCOMPARE(plan.checkered, checkered);
    }

    void settleState()
    {
        // The order of precedence: a false first argument gives Disabled over both others, then
        // the second gives Down over the third, and Up is what remains.
        QCOMPARE(SettleSpeedButtonState(false, true, true), SpeedButtonState::Disabled);
        QCOMPARE(SettleSpeedButtonState(true, true, true), SpeedButtonState::Down);
        QCOMPARE(SettleSpeedButtonState(true, false, true), SpeedButtonState::Exclusive);
        QCOMPARE(SettleSpeedButtonState(true, false, false), SpeedButtonState::Up);
    }

    void defaults()
    {
        TNewSpeedButton button;
        QVERIFY(button.Flat());
        QVERIFY(button.Transparent());
        QCOMPARE(button.BevelWidth(), 1);
        QCOMPARE(button.size(), QSize(22, 23));
    }

    void downWithoutGroupStaysUp()
    {
        TNewSpeedButton button;
        // With no group index set, the button cannot stay down, neither by SetDown nor by a click.
        button.SetDown(true);
        QVERIFY(!button.Down());
        button.click();
        QVERIFY(!button.Down());
    }

    void groupIsExclusiveAndSharesAllowAllUp()
    {
        QWidget parent;
        auto *first = new TNewSpeedButton(&parent);
        auto *second = new TNewSpeedButton(&parent);
        auto *otherGroup = new TNewSpeedButton(&parent);
        first->SetGroupIndex(1);
        second->SetGroupIndex(1);
        otherGroup->SetGroupIndex(2);
        // Put down before the clicks in group 1, so the later check shows that they leave group 2
        // alone.
        otherGroup->SetDown(true);

        first->click();
        QVERIFY(first->Down());
        second->click();
        QVERIFY(second->Down());
        QVERIFY(!first->Down());
        QVERIFY(otherGroup->Down());

        // Without AllowAllUp a down button cannot be raised, by click or by code.
        second->click();
        QVERIFY(second->Down());
        second->SetDown(false);
        QVERIFY(second->Down());

        // AllowAllUp set on one button of the group reaches the others.
        first->SetAllowAllUp(true);
        QVERIFY(second->AllowAllUp());
        QVERIFY(!otherGroup->AllowAllUp());
        second->click();
        QVERIFY(!second->Down());
        QVERIFY(!first->Down());
    }

    void toggleWithAllowAllUp()
    {
        TNewSpeedButton pin;
        // A negative index makes a group too, here one with a single member. With AllowAllUp that
        // turns the button into an on/off switch.
        pin.SetGroupIndex(-1);
        pin.SetAllowAllUp(true);
        QSignalSpy clicks(&pin, &QAbstractButton::clicked);
        QTest::mouseClick(&pin, Qt::LeftButton);
        QVERIFY(pin.Down());
        QTest::mouseClick(&pin, Qt::LeftButton);
        QVERIFY(!pin.Down());
        // The click that raises the button must emit clicked just like the one that lowers it.
        QCOMPARE(clicks.count(), 2);
    }

    void mouseLeaveRaisedForDisabledButton()
    {
        TNewSpeedButton button;
        button.setEnabled(false);
        QSignalSpy enters(&button, &TNewSpeedButton::MouseEnter);
        QSignalSpy leaves(&button, &TNewSpeedButton::MouseLeave);
        // Sent by hand, so the test needs neither a shown window nor a real cursor.
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &enter);
        // A disabled button still emits MouseEnter but does not count itself as under the mouse.
        QVERIFY(!button.IsMouseOver());
        QCoreApplication::sendEvent(&button, &leave);
        QCOMPARE(enters.count(), 1);
        QCOMPARE(leaves.count(), 1);
        QCOMPARE(leaves.at(0).at(0).value<TNewSpeedButton *>(), &button);
    }

    // An opaque flat button is filled with Color, also under the mouse; a transparent one is not.
    void opaqueFaceIsFilledWithColor()
    {
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        // White differs from the button's 217 grey, so a pixel tells whether the button or its
        // parent painted it.
        palette.setColor(QPalette::Window, Qt::white);
        parent.setPalette(palette);
        auto *opaque = new TNewSpeedButton(&parent);
        opaque->SetTransparent(false);
        opaque->SetColor(QColor(217, 217, 217));
        auto *transparent = new TNewSpeedButton(&parent);
        transparent->move(30, 0);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(opaque, &enter);
        QVERIFY(opaque->IsMouseOver());
        const QImage image = parent.grab(QRect(0, 0, 60, 23)).toImage();
        QCOMPARE(image.pixelColor(11, 11), QColor(217, 217, 217));
        // The second button starts at x = 30, so 41 is its own column 11, the same spot as in the
        // first.
        QCOMPARE(image.pixelColor(41, 11), QColor(Qt::white));
    }
};

QTEST_MAIN(TestNewSpeedButton)
#include "tst_newspeedbutton.moc"
