// When a log window opened from the main window re-reads its rows and when it reloads them.

#include "core/FeatureWindowRoles.h"

#include <QtTest>

// Runs LogOpeningFor over a table of cases. Refresh is expected only where the window already
// existed and its last mode equals the new one; -1 stands for a window not yet opened through this
// path.
class TestLogOpening : public QObject
{
    Q_OBJECT

private slots:
    void reloadOrRefresh_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("lastMode");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("first opening") << true << -1 << 1 << false;
        QTest::newRow("same mode again") << false << 1 << 1 << true;
        QTest::newRow("mode changed") << false << 0 << 1 << false;
        // Equal modes, 1 and 1, are not enough: a newly created window has no rows to refresh.
        QTest::newRow("closed and opened in the same mode") << true << 1 << 1 << false;
        QTest::newRow("open, never opened from here") << false << -1 << 2 << false;
    }
    void reloadOrRefresh()
    {
        QFETCH(bool, created);
        QFETCH(int, lastMode);
        QFETCH(int, newMode);
        QFETCH(bool, refresh);
        // Only Refresh is named, so the false rows accept whatever else the function returns.
        QCOMPARE(LogOpeningFor(created, lastMode, newMode) == LogOpening::Refresh, refresh);
    }
};

QTEST_MAIN(TestLogOpening)
#include "tst_logopening.moc"
