#pragma once
// A power cut simulated after a program ran: what its database's write-ahead log had not synced
// when the program was killed is lost. The program notes each sync of the log on its output
// (NoteLogSyncs, before it opens the database); once it was killed, and before any program opens
// the database again, the test cuts the log back to its length at the last sync. Recovery at the
// next open then finds the database as a power cut would leave it.

#include "SyncCountingVfs.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cstdio>

namespace PowerCut {

inline const QByteArray LogSyncedLine = "log synced at ";
// A sync of the database file itself: a checkpoint, after which the log starts again from its
// beginning and its length no longer tells what was synced.
inline const QByteArray CheckpointLine = "database synced";

inline void NoteLogSyncs()
{
    SyncCountingVfs::Install();
    SyncCountingVfs::Observer() = [](const QString &file) {
        if (file.endsWith(QLatin1String("-wal")))
            std::printf("%s%lld\n", LogSyncedLine.constData(), static_cast<long long>(QFileInfo(file).size()));
        else
            std::printf("%s\n", CheckpointLine.constData());
        std::fflush(stdout);
    };
}

// Cuts the log of the database file to its length at the last sync the program's output names.
// False, with the reason, when that cannot stand for a power cut.
inline bool CutLog(const QString &database, const QByteArray &output, QString *reason)
{
    qint64 synced = -1;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(LogSyncedLine)) {
            synced = line.mid(LogSyncedLine.size()).toLongLong();
        } else if (line.startsWith(CheckpointLine)) {
            *reason = QStringLiteral("the program checkpointed its database");
            return false;
        }
    }
    QFile log(database + QStringLiteral("-wal"));
    if (synced < 0 || !log.exists()) {
        *reason = QStringLiteral("the program synced no log");
        return false;
    }
    if (log.size() < synced || !log.resize(synced)) {
        *reason = QStringLiteral("the log could not be cut back to %1 bytes").arg(synced);
        return false;
    }
    return true;
}

} // namespace PowerCut
