#pragma once
// Channels in a tree widget: each item holds its channel's 编号 and 频道网址.

#include "records/ChannelStore.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ChannelItems {

// Every row under its parent; a row whose parent is not among the rows (or that lies on a
// cycle) stands at the top level. With topLevelCaption set, a first item of id 0 stands for
// the top level itself.
void Fill(QTreeWidget &tree, const QList<ChannelRow> &rows, const QString &topLevelCaption = QString());
// The selected channel's 编号; -1 when nothing is selected.
int Chosen(const QTreeWidget &tree);
// Selects the item of the id; false when there is none.
bool Choose(QTreeWidget &tree, int id);
QString AddressOf(const QTreeWidgetItem &item);

} // namespace ChannelItems
