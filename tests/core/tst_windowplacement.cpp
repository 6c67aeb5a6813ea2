// Windows stand inside the available area of their screen.

#include "core/WindowPlacement.h"
#include "core/WindowRules.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void fitRectInside_data();
    void fitRectInside();
    void shownWindowsKeepInsideTheScreen();
};

void TestWindowPlacement::fitRectInside_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("inside stays") << QRect(10, 40, 300, 200) << QRect(10, 40, 300, 200);
    QTest::newRow("below the bottom edge moves up") << QRect(100, 500, 300, 200) << QRect(100, 400, 300, 200);
    QTest::newRow("past the right edge moves left") << QRect(900, 40, 300, 200) << QRect(724, 40, 300, 200);
    QTest::newRow("above and left of the area") << QRect(-50, -10, 300, 200) << QRect(0, 32, 300, 200);
    QTest::newRow("taller than the area shrinks") << QRect(40, 300, 960, 600) << QRect(40, 32, 960, 568);
    QTest::newRow("wider than the area shrinks") << QRect(40, 40, 2000, 100) << QRect(0, 40, 1024, 100);
}

void TestWindowPlacement::fitRectInside()
{
    QFETCH(QRect, window);
    QFETCH(QRect, fitted);
    // A 1024x600 screen with a panel of 32 pixels at the top: y from 32 to 599.
    QCOMPARE(FitRectInside(window, QRect(0, 32, 1024, 568)), fitted);
}

void TestWindowPlacement::shownWindowsKeepInsideTheScreen()
{
    WindowRules rules;
    QWidget window;
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(area.left() + 20, area.bottom() - 50, 300, 200);
    window.show();
    QVERIFY(area.contains(window.geometry()));
    QCOMPARE(window.width(), 300);

    // A child widget is no window of its own and stays where its parent puts it.
    QWidget child(&window);
    child.setGeometry(250, 150, 300, 200);
    child.show();
    QCOMPARE(child.pos(), QPoint(250, 150));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
