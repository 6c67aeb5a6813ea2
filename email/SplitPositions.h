#pragma once
// The sizes of the mail windows' splitter panes, kept in save.dat (section SplitPos) between
// openings.

class QSplitter;
class QString;

namespace SplitPositions {

// Gives pane `pane` the stored size (defaultSize when none) once the splitter has its real size;
// the other panes share the rest and take every later change of the window's size.
void Restore(QSplitter &splitter, const QString &key, int pane, int defaultSize);
// Stores the current size of pane `pane`; nothing while the splitter was never shown.
void Save(const QSplitter &splitter, const QString &key, int pane);

} // namespace SplitPositions
