#include "records/CorpWebTreeFill.h"

#include "core/GroupTreeWidget.h"

#include <QMultiHash>
#include <QSet>
#include <QTreeWidget>

namespace {

// Where the group trees keep a node's id too, so choosing a node by id is theirs.
constexpr int ChannelIdRole = Qt::UserRole;
constexpr int ChannelAddressRole = Qt::UserRole + 1;

struct ChannelTreeBuilder
{
    const QList<ChannelRow> &rows;
    QMultiHash<int, qsizetype> children; // parent id -> row index
    QSet<int> placed;

    QTreeWidgetItem *Place(QTreeWidget &tree, QTreeWidgetItem *parent, const ChannelRow &row)
    {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, row.name);
        item->setData(0, ChannelIdRole, row.id);
        item->setData(0, ChannelAddressRole, row.address);
        placed.insert(row.id);
        PlaceChildren(tree, item, row.id);
        return item;
    }
    void PlaceChildren(QTreeWidget &tree, QTreeWidgetItem *parent, int parentId)
    {
        QList<qsizetype> below = children.values(parentId);
        // QMultiHash gives the latest insert first; rows come in their stored order.
        std::sort(below.begin(), below.end());
        for (qsizetype index : below) {
            if (!placed.contains(rows[index].id))
                Place(tree, parent, rows[index]);
        }
    }
};

} // namespace

namespace ChannelItems {

void Fill(QTreeWidget &tree, const QList<ChannelRow> &rows, const QString &topLevelCaption)
{
    tree.clear();
    ChannelTreeBuilder builder{rows, {}, {}};
    for (qsizetype i = 0; i < rows.size(); ++i)
        builder.children.insert(rows[i].parentId, i);
    if (!topLevelCaption.isEmpty()) {
        auto *top = new QTreeWidgetItem(&tree);
        top->setText(0, topLevelCaption);
        top->setData(0, ChannelIdRole, 0);
    }
    QSet<int> ids;
    for (const ChannelRow &row : rows)
        ids.insert(row.id);
    // Top level: parent 0 or a parent that is gone; then what a cycle left unplaced.
    for (const ChannelRow &row : rows) {
        if (!ids.contains(row.parentId) && !builder.placed.contains(row.id))
            builder.Place(tree, nullptr, row);
    }
    for (const ChannelRow &row : rows) {
        if (!builder.placed.contains(row.id))
            builder.Place(tree, nullptr, row);
    }
    tree.expandAll();
}

int Chosen(const QTreeWidget &tree)
{
    const QTreeWidgetItem *item = tree.currentItem();
    return item && item->isSelected() ? item->data(0, ChannelIdRole).toInt() : -1;
}

bool Choose(QTreeWidget &tree, int id)
{
    return ChooseGroupId(tree, id);
}

QString AddressOf(const QTreeWidgetItem &item)
{
    return item.data(0, ChannelAddressRole).toString();
}

} // namespace ChannelItems
