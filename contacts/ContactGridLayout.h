#pragma once
// The contact grid's columns on its header: the design (order, widths, hidden fields), a saved
// layout laid over it, and the header read back for saving. Restoring only moves, sizes, shows
// and hides sections; it never sorts or reloads.

#include "contacts/ContactListModel.h"
#include "contacts/GridLayoutText.h"

#include <optional>

class QTableView;

// The design's order and widths for the fields, widths scaled to the grid's font.
void ApplyDesignLayout(QTableView &grid, const QList<ContactField> &fields);
// A saved layout over the design; fields hidden by design stay hidden and the mark column shown.
void ApplyGridLayout(QTableView &grid, const QList<ContactField> &fields, const GridLayoutState &layout);
GridLayoutState CaptureGridLayout(const QTableView &grid, const QList<ContactField> &fields);

// The saved text: our layout, or the header's own saved state (base64) of a grid with exactly
// these fields; nothing for anything else.
std::optional<GridLayoutState> ReadSavedGridLayout(const QString &saved, const QList<ContactField> &fields);
