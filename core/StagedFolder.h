#pragma once
// A folder of copies made aside and filed under its final name together with the rows that name
// it: a former folder of that name is kept aside until the rows are committed, and comes back
// when they are not.

#include <QString>

namespace StagedFolder {

// A new, empty staging folder "staging-XXXXXX" inside root (created owner-only when missing).
// Throws SqlError.
QString MakeStaging(const QString &root);
// Moves staging to target; a former target goes aside first. The aside folder's path (empty when
// there was none). Throws SqlError, and then nothing has moved.
QString Install(const QString &staging, const QString &target);
// The rows were not written: the copies go when they reached target (movedIn), the former folder
// comes back.
void Restore(const QString &target, const QString &replaced, bool movedIn);

} // namespace StagedFolder
