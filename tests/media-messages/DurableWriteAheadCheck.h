#pragma once
// What reached the disk before each paid call or hand-over of a send run, in order: "marker" (the
// run's marker file or its folder), "database" (a sync of the database or its write-ahead log)
// and the test's own name of the call, noted by its fake. A run is safe when the marker went
// first and each call follows exactly one database sync of its own.

#include "core/DiskSync.h"
#include "SyncCountingVfs.h"

#include <QStringList>
#include <QtTest>

namespace DurableWriteAhead {

inline QStringList &Events()
{
    static QStringList events;
    return events;
}

// In initTestCase: before the test's database is opened.
inline void Watch()
{
    SyncCountingVfs::Install();
    SyncCountingVfs::Observer() = [](const QString &file) {
        if (file.endsWith(QLatin1String(".db-wal")) || file.endsWith(QLatin1String(".db")))
            Events() << QStringLiteral("database");
    };
    DiskSync::SetObserver([](const QString &path) {
        if (path.contains(QLatin1String("/running")))
            Events() << QStringLiteral("marker");
    });
}

inline void StopWatching()
{
    SyncCountingVfs::Observer() = nullptr;
    DiskSync::SetObserver({});
}

// The events hold `calls` calls, each after one database sync, the first after the marker.
inline void VerifySyncedBeforeEach(const QString &call, int calls)
{
    const QStringList events = Events();
    QCOMPARE(events.count(call), calls);
    qsizetype from = 0;
    for (int n = 0; n < calls; ++n) {
        const qsizetype at = events.indexOf(call, from);
        const QStringList before = events.mid(from, at - from);
        const QString where = QStringLiteral("%1 %2: %3").arg(call).arg(n + 1).arg(before.join(QLatin1Char(' ')));
        // One database sync per batch, after the marker when the run's marker is new.
        QVERIFY2(before.count(QStringLiteral("database")) == 1, qPrintable(where));
        if (n == 0) {
            // The marker file and its folder.
            QVERIFY2(before.count(QStringLiteral("marker")) >= 2, qPrintable(where));
            QVERIFY2(before.lastIndexOf(QStringLiteral("marker")) < before.indexOf(QStringLiteral("database")),
                     qPrintable(where));
        }
        from = at + 1;
    }
}

} // namespace DurableWriteAhead
