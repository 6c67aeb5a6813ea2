#pragma once
// The product groups (table ProduceGroup): a tree through ParentId, whose top-level groups name
// the ten text and five date custom columns of every product below them. Reading, the subtree
// and ancestor walks, and the statements that add, edit and delete groups. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

class TCommon;

inline constexpr int ProductCustomTextCount = 10;
inline constexpr int ProductCustomDateCount = 5;
inline constexpr int ProductCustomCount = ProductCustomTextCount + ProductCustomDateCount;

// "Cust1" … "Cust10", "DateCust1" … "DateCust5".
QStringList ProductCustomFields();
// The presets of a new top-level group: "自定义1" … "自定义10", "日期自定义1" … "日期自定义5".
QStringList ProductCustomPresets();

struct ProductGroupRow
{
    int id = 0;
    int parentId = 0;
    QString title;
    QStringList customNames; // Cust1Name … Cust10Name, DateCust1Name … DateCust5Name
    bool isRoot = false;     // the installed group "全部商品" (IsRoot)
};

class ProductGroupList
{
public:
    // Every group ordered by ParentId, then ID. Throws SqlError.
    void Read(TCommon &common);
    void SetRows(QList<ProductGroupRow> rows) { rows_ = std::move(rows); }
    const QList<ProductGroupRow> &Rows() const { return rows_; }
    const ProductGroupRow *Find(int id) const;

    // The group and all its descendants, comma-separated; empty for an unknown group.
    QString SubtreeIds(int id) const;
    QList<int> SubtreeIdList(int id) const;
    // The top-level group above the group (the group itself when it is top level); 0 when unknown.
    int TopLevelOf(int id) const;
    // The fifteen custom captions of the group's top-level group; an empty name gives the
    // column's own name ("Cust1"). The column names when the group is unknown.
    QStringList CustomCaptions(int id) const;
    // Deleting the group would leave no top-level group: it is the only one.
    bool IsOnlyTopLevel(int id) const;
    // The installed group: the products stored without a group and the sub-groups added without
    // a parent go there. The first top-level group once the user has deleted it; 0 without groups.
    int RootId() const;

private:
    QList<ProductGroupRow> rows_;
};

namespace ProductGroupStore {

// A new group; its ID. Throws SqlError.
int Insert(TCommon &common, const ProductGroupRow &row);
// Title, the fifteen names and the parent of the row's ID; false when no group has the ID (any
// more). Throws SqlError.
bool Update(TCommon &common, const ProductGroupRow &row);
// The statements deleting the groups, their products and the products' files, in that order of
// dependence (files, products, groups).
QStringList DeleteSubtreeSql(const QString &ids);
// Runs DeleteSubtreeSql in one transaction. Throws SqlError (nothing is deleted then).
void DeleteSubtree(TCommon &common, const QString &ids);

} // namespace ProductGroupStore
