#pragma once
// What reached the disk before each paid call or hand-over of a send run, in order: "marker" (the
// run's marker file or its folder), "database" (a sync of the database or its write-ahead log),
// "marker gone" (a marker removed) and the test's own name of the call, noted by its fake. A run
// is safe when the marker went first, each call follows exactly one database sync of its own, and
// its end is synced before its marker goes.

#include "core/DiskSync.h"
#include "SyncCountingVfs.h"

#include <QFileInfo>
#include <QStringList>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace DurableWriteAhead {

inline QStringList &Events()
{
    static QStringList events;
    return events;
}

// The markers' folders are watched from their first sync on; a removal is queued by the kernel
// as it happens, so reading the queue before each event keeps the order.
inline int MarkerWatch()
{
    static const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return watch;
}

inline void NoteRemovedMarkers()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = read(MarkerWatch(), buffer, sizeof buffer);
        if (size <= 0)
            return;
        for (const char *at = buffer; at < buffer + size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->mask & IN_DELETE)
                Events() << QStringLiteral("marker gone");
            at += sizeof(inotify_event) + event->len;
        }
    }
}

// In initTestCase: before the test's database is opened.
inline void Watch()
{
    SyncCountingVfs::Install();
    SyncCountingVfs::Observer() = [](const QString &file) {
        NoteRemovedMarkers();
        if (file.endsWith(QLatin1String(".db-wal")) || file.endsWith(QLatin1String(".db")))
            Events() << QStringLiteral("database");
    };
    DiskSync::SetObserver([](const QString &path) {
        NoteRemovedMarkers();
        if (!path.contains(QLatin1String("/running")))
            return;
        Events() << QStringLiteral("marker");
        const QFileInfo synced(path);
        inotify_add_watch(MarkerWatch(), QFile::encodeName(synced.isDir() ? path : synced.absolutePath()).constData(),
                          IN_DELETE);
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

// The run's end is on the disk before its marker goes: after the last call, a database sync
// comes before the marker's removal.
inline void VerifyEndSyncedBeforeMarkerGoes(const QString &call)
{
    NoteRemovedMarkers();
    const QStringList events = Events();
    const QStringList after = events.mid(events.lastIndexOf(call) + 1);
    const QString where = QStringLiteral("after the last %1: %2").arg(call, after.join(QLatin1Char(' ')));
    const qsizetype gone = after.indexOf(QStringLiteral("marker gone"));
    QVERIFY2(gone >= 0, qPrintable(where));
    QVERIFY2(after.mid(0, gone).contains(QStringLiteral("database")), qPrintable(where));
}

} // namespace DurableWriteAhead
