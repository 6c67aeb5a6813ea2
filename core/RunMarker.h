#pragma once
// Which running log rows this computer started: a marker file per row in the data folder, set
// when a send run writes its running row and cleared when the run completes or removes it. A
// running row with a marker whose run is no longer going on was left by a program that ended
// mid-run; a row without one belongs to a run on another computer and is left alone. Markers
// live in a folder of the database they belong to, so that a data folder pointed at another
// database never takes that database's running rows for its own.

#include <QList>
#include <QString>

namespace RunMarker {

// The database the markers belong to (its stored identity); set once connected. Markers an
// earlier version left directly in the markers' folder become this database's.
void UseDatabase(const QString &identity);
QString Database();

// table: the log table of the row, id: its key. False when the marker could not be written:
// the run must not make its first call then. The marker and its folder are on the disk when this
// returns, the marker with room for its notes already taken on the disk.
[[nodiscard]] bool Set(const QString &table, qint64 id);
// What the user is told when Set failed: the run did not start.
QString FailureText();
void Clear(const QString &table, qint64 id);
// The run ended but could not complete its row: the marker stays for the next run.
void Release(const QString &table, qint64 id);
// A run of this program goes on with the row.
bool Live(const QString &table, qint64 id);

// What a run notes in its marker where its database cannot take it (a full disk): the numbers
// the service answered for whose log rows could not be written, and that it ran to its end. Notes
// go into the room the marker took when it was set, so a full disk does not refuse them; what
// does not fit is left out (the numbers are then told as of an unknown result). Synced.
void NoteAnswered(const QString &table, qint64 id, const QStringList &numbers);
void NoteRanToEnd(const QString &table, qint64 id);
// The run ended on a failure it told the user (its end box named what went).
void NoteTold(const QString &table, qint64 id);
struct Notes
{
    QStringList answered;
    bool ranToEnd = false;
    bool told = false;
};
Notes NotesOf(const QString &table, qint64 id);

// Set by this computer and not by a run of this program that is still going on.
bool LeftBehind(const QString &table, qint64 id);
// The rows of the table whose markers this computer holds and no run of this program goes on with.
QList<qint64> LeftBehindRows(const QString &table);
// The run of the row has ended: no run of this program goes on with it, and either this computer
// started it (LeftBehind) or its row is no longer running (completed or removed), so that a
// running row of another computer's run is never taken for an ended one.
bool RunEnded(const QString &table, qint64 id, bool rowRunning);

} // namespace RunMarker
