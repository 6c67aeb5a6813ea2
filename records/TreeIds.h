#pragma once
// The ids of a tree stored as rows of (id, parent id).

#include <QList>
#include <QPair>

// The node and every node below it, breadth first; empty when id is not among the rows.
QList<int> SubtreeIds(const QList<QPair<int, int>> &idAndParent, int id);
