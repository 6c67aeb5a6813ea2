/*
 * Shows the products of one group in a grid and keeps the list's state: group filter, captions,
 * column layout and current row. The base's records pass through GridColumnsModel into the grid.
 * ApplyGroup changes the filter and the captions and reloads; a reset of the grid's model ends
 * editing, picks a row and hands over to CurrentChanged, which fills the details. customCaptions_
 * feeds Fields(), and through it the grid, the search form and the details. While editing_ is set,
 * the current product is editingId_ and not the grid's row.
 */
#include "records/ProduceFrm.h"

// The product window's list: the chosen group's products on the list-window base, the group's
// captions, the grid layout kept in save.dat, and the dialogs tests answer. The details and the
// editing live in ProduceFrmEditor.cpp, the list's commands in ProduceFrmCommands.cpp.

#include "contacts/GridLayoutText.h"
#include "core/BestEffortSettings.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/SearchCondition.h"
#include "messaging/GridColumns.h"
#include "records/ProductGroupDialogs.h"
#include "records/ProductGroups.h"
#include "records/ProductStore.h"
#include "records/RecordEditors.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TProduceFrm> ProduceFrm;

QList<ListTable> ProductDeleteTables()
{
    return {{ProductFileTable().table, ProductFileTable().ownerColumn}, {QStringLiteral("Produce"), QStringLiteral("ID")}};
}

namespace {

const QString LayoutSection = QStringLiteral("ProduceDbGrid");
const QString LayoutKey = QStringLiteral("ProduceFrm.DBGridEh1");

QStringList ListColumnNames()
{
    QStringList names{QStringLiteral("ID")};
    for (const ProductField &field : ProductListFields())
        names << field.name;
    return names << QStringLiteral("GroupId");
}

QList<GridColumn> ProductGridColumns(const QList<ProductField> &fields)
{
    QList<GridColumn> columns;
    for (const ProductField &field : fields) {
        if (field.kind == ProductFieldKind::Memo)
            continue; // the notes have their own tab
        // The lambda copies the field, because the model calls it long after the loop's reference
        // is gone.
        if (field.kind == ProductFieldKind::Money)
            columns << MoneyColumn(field.name, field.caption, field.width);
        else
            columns << GridColumn{field.name, field.caption, field.width,
                                  [field](const QVariant &value) { return QVariant(ProductCellText(field, value)); }};
    }
    return columns;
}

SearchFieldKind SearchKindOf(ProductFieldKind kind)
{
    switch (kind) {
    case ProductFieldKind::Money: return SearchFieldKind::Money;
    case ProductFieldKind::Number: return SearchFieldKind::Float;
    case ProductFieldKind::Date: return SearchFieldKind::DateTime;
    case ProductFieldKind::Memo: return SearchFieldKind::Memo;
    default: return SearchFieldKind::Text;
    }
}

// The query form offers the fields by the captions the grid shows.
QList<SearchField> ProductSearchFields(const QList<ProductField> &fields)
{
    QList<SearchField> searchFields;
    for (const ProductField &field : fields)
        searchFields << MakeSearchField(field.caption, field.name, SearchKindOf(field.kind));
    return searchFields;
}

// Runs inside the constructor's initializer list, before the window's own members exist, so the
// window pointer may be stored here but not used.
ListWindowSettings ProduceListSettings(TCommon &common, TProduceFrm *window)
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select %1 from Produce").arg(ListColumnNames().join(u','));
    settings.defaultOrder = QStringLiteral("order by [ID] ASC");
    settings.keyColumn = QStringLiteral("ID");
    settings.ownerIdColumn = QStringLiteral("UserId");
    settings.visibleUsers = common.ProduceUsers;
    settings.deleteTables = ProductDeleteTables();
    settings.deleteNeedsLogRight = false;
    settings.reloadAfterFailedSearch = true;
    settings.searchFields = ProductSearchFields(ProductListFields());
    // The exporter ignores the model it is given: ExportCsv reads the window's columns, so the
    // file follows their order and visibility.
    settings.exporter = [window](const QAbstractItemModel &, const QString &path) { return window->ExportCsv(path); };
    settings.exportTitle = QStringLiteral("商品导出");
    settings.exportFilter = QStringLiteral("CSV Files(*.CSV)");
    settings.exportSuffix = QStringLiteral(".CSV");
    return settings;
}

} // namespace

TProduceFrm::TProduceFrm(TCommon &common, QWidget *parent)
    : TListWindowBase(common.ListSessionFor(), ProduceListSettings(common, this), parent)
    , common_(common)
{
    setObjectName(QStringLiteral("ProduceFrm"));
    setWindowTitle(QStringLiteral("商品管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    customCaptions_ = ProductCustomFields();

    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *band = new QHBoxLayout;
    QLabel *title = NewTitleLabel(QStringLiteral("商品管理"), this);
    Label3 = new QLabel(QStringLiteral("分组：全部商品"), this);
    Label3->setTextFormat(Qt::PlainText);
    band->addWidget(title);
    band->addSpacing(20);
    band->addWidget(Label3);
    band->addStretch();
    layout->insertLayout(0, band);
    // With the grid at index 3 the caption is inserted at 2, so it stands above the item just
    // before the grid, and the grid moves to 4.
    layout->insertWidget(layout->indexOf(Grid()) - 1, new QLabel(QStringLiteral("商品列表："), this));

    Columns = new GridColumnsModel(ProductGridColumns(Fields()), this);
    Columns->setSourceModel(Model());
    ShowGridColumns(*Grid(), *Columns);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Setting a view's model gives it a new selection model, so this connection has to follow
    // ShowGridColumns.
    connect(Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TProduceFrm::CurrentChanged);
    // Editing ends first, because CurrentChanged returns at once while editing_ is set. The last
    // call runs even when no current row was set, so that an empty list clears the details.
    connect(Columns, &QAbstractItemModel::modelReset, this, [this] {
        // After every load: browsing, on the first product unless another was asked for.
        SetEditMode(false);
        if (Columns->rowCount() > 0 && !Grid()->currentIndex().isValid())
            Grid()->setCurrentIndex(Columns->index(0, 0));
        CurrentChanged();
    });
    // Moving a column or toggling one in the menu saves the layout; a changed width is stored
    // along with the next such save.
    connect(Grid()->horizontalHeader(), &QHeaderView::sectionMoved, this, &TProduceFrm::SaveLayout);

    BuildDetails();
    BuildCommands();
    SetEditMode(false);
    RestoreLayout();
    FormCreate();
}

TProduceFrm::~TProduceFrm() = default;

QList<ProductField> TProduceFrm::Fields() const
{
    return ProductListFields(customCaptions_);
}

// A refusal returns before anything changes, so filter, captions and list still match the product
// being edited. Otherwise editing is cancelled first, then the filter and captions are set, and
// the load comes last so that it runs with all of them.
void TProduceFrm::ApplyGroup(int groupId, const QString &subtreeIds, const QString &title,
                             const QStringList &customCaptions)
{
    // Another group would drop the product being edited: only with the user's word.
    if (editing_) {
        if (!AskYesNo(QStringLiteral("正在编辑的商品还未保存，是否放弃修改并转到所选分组？")))
            return;
        dxBarButton5Click();
    }
    Filters().group = ProductGroupCondition(subtreeIds);
    Filters().search.clear();
    CurrentGroupId = groupId;
    SetCaptions(customCaptions);
    Label3->setText(groupId ? QStringLiteral("分组:") + title : QStringLiteral("分组：全部商品"));
    LoadRecords();
}

// customCaptions matches ProductCustomFields by position. value(i) gives an empty string past the
// end, so with one caption the first field takes it and the rest show their field names. The
// labels must already exist, so BuildDetails has to run before this.
void TProduceFrm::SetCaptions(const QStringList &customCaptions)
{
    const QStringList names = ProductCustomFields();
    customCaptions_.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString caption = customCaptions.value(i);
        customCaptions_ << (caption.isEmpty() ? names.at(i) : caption);
        CustomLabels.value(names.at(i))->setText(customCaptions_.last() + QStringLiteral("："));
    }
    Columns->SetColumns(ProductGridColumns(Fields()));
    SetSearchFields(ProductSearchFields(Fields()));
}

int TProduceFrm::GroupOfNewProducts() const
{
    if (CurrentGroupId != 0)
        return CurrentGroupId;
    ProductGroupList groups;
    groups.Read(common_);
    return groups.RootId();
}

// While editing, the answer is editingId_ and not the grid's row, so the picture, sales and files
// follow the product in the editors. A product being added gives 0.
qint64 TProduceFrm::CurrentProductId() const
{
    if (editing_)
        return editingId_;
    const int row = Columns->SourceRow(Grid()->currentIndex());
    return row < 0 ? 0 : Model()->record(row).value(QStringLiteral("ID")).toLongLong();
}

// Applies the saved columns from left to right. A name the grid doesn't have is skipped without
// using up a position: from B, X, A with X unknown, B goes to 0 and A to 1. Columns not in the
// saved text end up behind these.
void TProduceFrm::RestoreLayout()
{
    const QString saved =
        TIniFile(DataFolder::FilePath(QStringLiteral("save.dat"))).ReadString(LayoutSection, LayoutKey, QString());
    const std::optional<GridLayoutState> layout = ReadGridLayout(saved);
    if (!layout)
        return;
    QHeaderView *header = Grid()->horizontalHeader();
    // moveSection emits sectionMoved, which is connected to SaveLayout; unblocked, the moves would
    // write a half-restored layout over the saved one.
    const QSignalBlocker blocker(header);
    int visual = 0;
    for (const GridColumnState &state : layout->columns) {
        const int logical = Columns->ColumnOf(state.name);
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), visual++);
        // A hidden section measures 0, so SaveLayout stored 0 for it; setting that would leave the
        // column without width when it is shown again.
        if (state.width > 0)
            Grid()->setColumnWidth(logical, state.width);
        Grid()->setColumnHidden(logical, !state.visible);
    }
}

void TProduceFrm::SaveLayout()
{
    QHeaderView *header = Grid()->horizontalHeader();
    GridLayoutState layout;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        layout.columns << GridColumnState{Columns->FieldOf(logical), header->sectionSize(logical),
                                          !header->isSectionHidden(logical)};
    }
    // The layout is a convenience; the window works without it.
    BestEffortSettings::Write([&] {
        TIniFile(DataFolder::FilePath(QStringLiteral("save.dat"))).WriteString(LayoutSection, LayoutKey, WriteGridLayout(layout));
    });
}

void TProduceFrm::RebuildColumnMenu()
{
    ColumnMenu->clear();
    QHeaderView *header = Grid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        QAction *item = ColumnMenu->addAction(Columns->headerData(logical, Qt::Horizontal).toString());
        item->setCheckable(true);
        // Checked before the connection is made; the other way round, filling the menu would fire
        // toggled and save the layout for each shown column.
        item->setChecked(!header->isSectionHidden(logical));
        connect(item, &QAction::toggled, this, [this, logical](bool shown) {
            Grid()->setColumnHidden(logical, !shown);
            SaveLayout();
        });
    }
}

// Returns 0 when the dialog is cancelled or the groups can't be read, and N5Click then does
// nothing. fresh is declared outside the if because groups may point to it until the dialog
// closes.
int TProduceFrm::ChooseGroup()
{
    ProductGroupList fresh;
    const ProductGroupList *groups = Groups ? Groups() : nullptr;
    if (!groups) {
        try {
            fresh.Read(common_);
        } catch (const SqlError &error) {
            Inform(ListMessage::LoadFailed + error.Text());
            return 0;
        }
        groups = &fresh;
    }
    TPdGroupSelect dialog(*groups, this);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenId() : 0;
}

bool TProduceFrm::AskYesNo(const QString &question)
{
    return ::AskYesNo(this, QMessageBox::Question, ApplicationTitle(), question, QMessageBox::No);
}

QString TProduceFrm::ChooseOpenFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(this, title, QString(), filter);
}

QString TProduceFrm::ChooseSaveFile(const QString &title, const QString &filter, const QString &name)
{
    return QFileDialog::getSaveFileName(this, title, name, filter);
}
