/*
 * Sets the contact grid's column order, widths and visibility, and converts them to and from a
 * saved layout. A field's index in the list is its logical section in the header, while the order
 * on screen is the visual index; the code translates between the two throughout. ApplyGridLayout
 * changes only what the saved layout names, so ApplyDesignLayout has to run first to give the
 * remaining columns a defined state. CaptureGridLayout produces the state that ApplyGridLayout
 * takes back.
 */
#include "contacts/ContactGridLayout.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The grid's design: columns in their order with their widths (0: the grid's default).
struct DesignColumn
{
    const char *name;
    // Pixels before font scaling; 0 falls back to DefaultColumnWidth.
    int width;
};
// The sequence of entries is itself the column order used by DesignOrder, so moving an entry moves
// the column.
const DesignColumn DesignColumns[] = {
    {"选择", 32},         {"姓名", 74},         {"性别", 0},          {"单位", 140},         {"移动电话1", 85},
    {"移动电话2", 78},    {"固定电话1", 94},    {"固定电话2", 94},    {"传真", 108},         {"部门", 59},
    {"职务", 0},          {"会员卡项", 100},    {"会员卡号", 110},    {"会员折扣", 80},      {"机会主题", 120},
    {"机会负责人", 100},  {"机会等级", 90},     {"阶段状态", 90},     {"机会描述", 150},     {"发展策略目的", 120},
    {"实施策略手段", 120}, {"策略实施描述", 150}, {"QQ", 120},          {"MSN", 120},          {"电子邮件地址", 125},
    {"地址", 130},        {"邮编", 0},          {"网址", 130},        {"生日", 87},          {"号码类型", 70},
    {"证件类型", 0},      {"证件号码", 0},      {"备注", 219},        {"生日提醒", 53},      {"分组名称", 100},
    {"客户记录日期", 0},
};
// Used for fields that have no entry in the design table.
constexpr int CustomColumnWidth = 100;
constexpr int DefaultColumnWidth = 64;
const QString MarkColumn = QStringLiteral("选择");

const DesignColumn *DesignOf(const QString &name)
{
    for (const DesignColumn &column : DesignColumns) {
        if (name == QString::fromUtf8(column.name))
            return &column;
    }
    return nullptr;
}

// The design widths were set for a 6-pixel digit; wider fonts get wider columns.
double FontScale(const QTableView &grid)
{
    // Ten zeros at 6 pixels make 60. If the font needs 80, the scale is 1.33 and a design width of
    // 74 becomes 98; a narrower font stays at 1.0.
    return qMax(1.0, grid.fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) / 60.0);
}

// Field names in the design's order; fields the design does not name (user-defined columns,
// hidden ones) keep their field order after the designed ones.
QStringList DesignOrder(const QList<ContactField> &fields)
{
    // Design names without a matching field drop out, so the result holds names from the field
    // list alone.
    QStringList order;
    for (const DesignColumn &column : DesignColumns) {
        const QString name = QString::fromUtf8(column.name);
        for (const ContactField &field : fields) {
            if (field.name == name)
                order << name;
        }
    }
    for (const ContactField &field : fields) {
        if (!order.contains(field.name))
            order << field.name;
    }
    return order;
}

int FieldIndexOf(const QList<ContactField> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name)
            return i;
    }
    return -1;
}

void MoveColumnsInto(QHeaderView &header, const QList<ContactField> &fields, const QStringList &order)
{
    // Targets are filled from the left, and visual advances only for a name that has a section, so
    // skipped names leave no gap.
    int visual = 0;
    for (const QString &name : order) {
        const int logical = FieldIndexOf(fields, name);
        if (logical < 0 || logical >= header.count())
            continue;
        // The current position is looked up anew for each move, because every earlier move may
        // have shifted the sections. Ordering A B C as C A B first takes C from 2 to 0, after
        // which A is found at 1 instead of 0.
        header.moveSection(header.visualIndex(logical), visual++);
    }
}

// A header state saved by QHeaderView::saveState, read on a header of its own so that nothing of
// the grid reacts; only a state of exactly the grid's column count maps onto its fields.
std::optional<GridLayoutState> ReadHeaderState(const QString &saved, const QList<ContactField> &fields)
{
    // Text that is not valid base64 decodes to an empty array here and is turned away before a
    // header is built.
    const QByteArray state = QByteArray::fromBase64(saved.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (state.isEmpty())
        return std::nullopt;
    const int count = int(fields.size());
    // Declared before the header so that it outlives it. The header needs a model with the right
    // number of columns to have sections at all.
    QStandardItemModel columns(0, count);
    QHeaderView header(Qt::Horizontal);
    header.setModel(&columns);
    if (!header.restoreState(state) || header.count() != count)
        return std::nullopt;
    GridLayoutState layout;
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical < 0 || logical >= count)
            return std::nullopt;
        // A hidden column is stored with width 0, which ApplyGridLayout reads as "no width known",
        // so the column keeps its design width for when it is shown again.
        const bool hidden = header.isSectionHidden(logical);
        layout.columns << GridColumnState{fields[logical].name, hidden ? 0 : qMin(header.sectionSize(logical),
                                                                                    GridLayoutMaxWidth),
                                          !hidden};
    }
    return layout;
}

} // namespace

void ApplyDesignLayout(QTableView &grid, const QList<ContactField> &fields)
{
    QHeaderView *header = grid.horizontalHeader();
    const double scale = FontScale(grid);
    header->setDefaultSectionSize(int(DefaultColumnWidth * scale));
    // Bounded by both counts, since the model behind the grid may have fewer or more columns than
    // the field list.
    for (int i = 0; i < fields.size() && i < header->count(); ++i) {
        const DesignColumn *design = DesignOf(fields[i].name);
        const int width = design ? design->width : CustomColumnWidth;
        grid.setColumnWidth(i, int((width > 0 ? width : DefaultColumnWidth) * scale));
        grid.setColumnHidden(i, fields[i].hidden);
    }
    MoveColumnsInto(*header, fields, DesignOrder(fields));
}

void ApplyGridLayout(QTableView &grid, const QList<ContactField> &fields, const GridLayoutState &layout)
{
    // Saved widths are taken as real pixels and are not scaled by the font, unlike the design's.
    QHeaderView *header = grid.horizontalHeader();
    for (int i = 0; i < fields.size() && i < header->count(); ++i) {
        const GridColumnState *saved = layout.Find(fields[i].name);
        if (!saved)
            continue;
        if (saved->width > 0)
            grid.setColumnWidth(i, qMax(saved->width, header->minimumSectionSize()));
        // A field hidden by design stays hidden whatever was saved. The saved invisibility counts
        // for the others, except the mark column, without which contacts could not be ticked.
        grid.setColumnHidden(i, fields[i].hidden || (!saved->visible && fields[i].name != MarkColumn));
    }
    MoveColumnsInto(*header, fields, ArrangeColumns(DesignOrder(fields), layout));
    if (layout.rowHeight > 0)
        grid.verticalHeader()->setDefaultSectionSize(layout.rowHeight);
}

GridLayoutState CaptureGridLayout(const QTableView &grid, const QList<ContactField> &fields)
{
    const QHeaderView *header = grid.horizontalHeader();
    GridLayoutState layout;
    layout.rowHeight = qBound(GridLayoutMinRowHeight, grid.verticalHeader()->defaultSectionSize(),
                              GridLayoutMaxRowHeight);
    // Walks the header from left to right, so the order of layout.columns records the column order
    // and no position needs saving.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= fields.size())
            continue;
        const bool hidden = header->isSectionHidden(logical);
        layout.columns << GridColumnState{fields[logical].name,
                                          hidden ? 0 : qMin(header->sectionSize(logical), GridLayoutMaxWidth), !hidden};
    }
    return layout;
}

std::optional<GridLayoutState> ReadSavedGridLayout(const QString &saved, const QList<ContactField> &fields)
{
    if (saved.isEmpty() || fields.isEmpty())
        return std::nullopt;
    // Our own text is tried first; only what ReadGridLayout does not accept is tried as a header
    // state.
    if (std::optional<GridLayoutState> layout = ReadGridLayout(saved))
        return layout;
    return ReadHeaderState(saved, fields);
}
