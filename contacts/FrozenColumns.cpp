/*
 * Keeps the first visible columns of a table in place while the rest scrolls sideways, by laying a
 * second table view over the grid's left edge. Both views share model and selection, and signal
 * links keep widths, row heights, sorting and vertical scrolling equal. Update chooses the frozen
 * columns and copies their layout, then UpdateGeometry sizes the overlay. The event filter follows
 * the grid's resizing, passes wheel events on and spares the grid from painting covered cells.
 */
#include "contacts/FrozenColumns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTableView>

// The grid owns this object and the overlay, so both go with it. The grid needs its model and
// selection model before this runs: they are taken over once, and the reset signal is connected to
// that model.
FrozenColumns::FrozenColumns(QTableView &grid, int count)
    : QObject(&grid), grid_(grid), view_(new QTableView(&grid)), count_(count)
{
    view_->setObjectName(grid.objectName() + QStringLiteral("Frozen"));
    view_->setModel(grid.model());
    view_->setSelectionModel(grid.selectionModel());
    view_->setSelectionBehavior(grid.selectionBehavior());
    view_->setSelectionMode(grid.selectionMode());
    view_->setEditTriggers(grid.editTriggers());
    // Keyboard focus stays with the grid.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->verticalHeader()->setVisible(grid.verticalHeader()->isVisible());
    view_->verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSortIndicatorShown(grid.horizontalHeader()->isSortIndicatorShown());
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollMode(grid.verticalScrollMode());
    view_->setStyleSheet(QStringLiteral("QTableView { border: none; border-right: 1px solid palette(mid); }"));
    // Puts the grid's viewport below the overlay, which would otherwise be hidden behind it.
    grid.viewport()->stackUnder(view_);

    QHeaderView *header = grid.horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (columns_.contains(logical)) {
            view_->setColumnWidth(logical, size);
            UpdateGeometry();
        }
    });
    // Carries a width dragged in the overlay back to the grid. While updating_ is set, the size
    // changes come from Update itself; showing a column again can report its old width, which must
    // not reach the grid.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!updating_ && columns_.contains(logical))
            grid_.setColumnWidth(logical, size);
    });
    connect(header, &QHeaderView::sectionMoved, this, &FrozenColumns::Update);
    connect(header, &QHeaderView::sectionCountChanged, this, &FrozenColumns::Update);
    connect(header, &QHeaderView::geometriesChanged, this, &FrozenColumns::UpdateGeometry);
    connect(header, &QHeaderView::sortIndicatorChanged, view_->horizontalHeader(), &QHeaderView::setSortIndicator);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrozenColumns::SectionClicked);
    connect(grid.verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { view_->setRowHeight(row, size); });
    // The two bars drive each other; the loop ends because a bar set to the value it already has
    // emits nothing.
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, grid.verticalScrollBar(), &QScrollBar::setValue);
    connect(grid.model(), &QAbstractItemModel::modelReset, this, &FrozenColumns::Update);
    // A wheel turned over the frozen columns scrolls the grid.
    view_->viewport()->installEventFilter(this);
    grid.installEventFilter(this);
    grid.viewport()->installEventFilter(this);
    Update();
}

void FrozenColumns::Update()
{
    QHeaderView *header = grid_.horizontalHeader();
    updating_ = true;
    columns_.clear();
    // Hidden sections are passed over and do not count. With a count of 2 and visual order 0, 3
    // (hidden), 1, the frozen columns are 0 and 1.
    for (int visual = 0; visual < header->count() && columns_.size() < count_; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns_ << logical;
    }
    QHeaderView *own = view_->horizontalHeader();
    for (int logical = 0; logical < own->count(); ++logical) {
        const bool frozen = columns_.contains(logical);
        view_->setColumnHidden(logical, !frozen);
        if (frozen)
            view_->setColumnWidth(logical, header->sectionSize(logical));
    }
    for (int i = 0; i < columns_.size(); ++i) {
        // A section the overlay's header does not have yet has no place to be moved from, so it is
        // skipped.
        if (columns_[i] < own->count())
            own->moveSection(own->visualIndex(columns_[i]), i);
    }
    // Setting the row height visits every row's section (a million at a reset): only a change is set.
    const int rowHeight = grid_.verticalHeader()->defaultSectionSize();
    if (view_->verticalHeader()->defaultSectionSize() != rowHeight)
        view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    own->setSortIndicator(header->sortIndicatorSection(), header->sortIndicatorOrder());
    updating_ = false;
    UpdateGeometry();
}

// The extra pixel is for the overlay's right border. With a frame of 1, no visible row header and
// frozen widths of 30 and 100, the overlay starts at x = 1 and is 131 wide.
void FrozenColumns::UpdateGeometry()
{
    int width = 0;
    for (int logical : std::as_const(columns_))
        width += grid_.horizontalHeader()->sectionSize(logical);
    view_->setVisible(!columns_.isEmpty());
    const int frame = grid_.frameWidth();
    const int left = grid_.verticalHeader()->isVisible() ? grid_.verticalHeader()->width() : 0;
    view_->horizontalHeader()->setFixedHeight(grid_.horizontalHeader()->height());
    view_->setGeometry(left + frame, frame, width + 1,
                       grid_.viewport()->height() + grid_.horizontalHeader()->height());
    view_->verticalScrollBar()->setValue(grid_.verticalScrollBar()->value());
}

bool FrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    // The grid's cells under the frozen view are covered by it: the grid leaves them unpainted.
    if (watched == grid_.viewport() && event->type() == QEvent::Paint && !reducedPaint_ && view_->isVisible()) {
        const QRegion region = static_cast<QPaintEvent *>(event)->region();
        // The overlay's geometry is in the grid's coordinates and the paint region in the
        // viewport's, so the viewport's offset is taken off. An overlay at (1, 1) over a viewport
        // at (1, 25) lies at (0, -24).
        const QRegion shown = region - view_->geometry().translated(-grid_.viewport()->pos());
        if (shown == region)
            return false;
        if (!shown.isEmpty()) {
            QPaintEvent reduced(shown);
            // Lets the nested event pass this filter, so that the viewport paints the uncovered
            // part in the usual way.
            reducedPaint_ = true;
            QCoreApplication::sendEvent(grid_.viewport(), &reduced);
            reducedPaint_ = false;
        }
        // The original event is consumed, also when the overlay covers its whole region and
        // nothing was painted.
        return true;
    }
    // The event is not consumed; the grid still handles its own resize.
    if (watched == &grid_ && event->type() == QEvent::Resize)
        UpdateGeometry();
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
        grid_.viewport()->setFocus();
        // The grid scrolls, and the link between the scroll bars brings the overlay along.
        return QCoreApplication::sendEvent(grid_.viewport(), event);
    }
    return QObject::eventFilter(watched, event);
}
