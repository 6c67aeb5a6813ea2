#pragma once
// Which running log rows this computer started: a marker file per row in the data folder, set
// when a send run writes its running row and cleared when the run completes or removes it. A
// running row with a marker whose run is no longer going on was left by a program that ended
// mid-run; a row without one belongs to a run on another computer and is left alone.

#include <QString>

namespace RunMarker {

// table: the log table of the row, id: its key.
void Set(const QString &table, qint64 id);
void Clear(const QString &table, qint64 id);
// The run ended but could not complete its row: the marker stays for the next run.
void Release(const QString &table, qint64 id);
// Set by this computer and not by a run of this program that is still going on.
bool LeftBehind(const QString &table, qint64 id);
// The run of the row has ended: no run of this program goes on with it, and either this computer
// started it (LeftBehind) or its row is no longer running (completed or removed), so that a
// running row of another computer's run is never taken for an ended one.
bool RunEnded(const QString &table, qint64 id, bool rowRunning);

} // namespace RunMarker
