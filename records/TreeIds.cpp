#include "records/TreeIds.h"

QList<int> SubtreeIds(const QList<QPair<int, int>> &idAndParent, int id)
{
    bool known = false;
    for (const auto &row : idAndParent)
        known = known || row.first == id;
    if (!known)
        return {};
    QList<int> ids{id};
    // Walks by index so a parent loop in the stored tree ends.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (const auto &row : idAndParent) {
            if (row.second == ids.at(i) && !ids.contains(row.first))
                ids << row.first;
        }
    }
    return ids;
}
