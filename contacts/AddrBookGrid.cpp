// TAddrBookForm: the grid over the contact dataset, its layout kept in save.dat, sorting by
// the column titles and the check marks clicked in the first column.

#include "contacts/AddrBookForm.h"

#include "contacts/CachedScrollBar.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/ContactGridLayout.h"
#include "contacts/FrozenColumns.h"
#include "contacts/LinkManFieldBinding.h"
#include "core/BestEffortSettings.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

const QString LayoutFile = QStringLiteral("save.dat");
const QString GridSection = QStringLiteral("DbGrid");
const QString GridKey = QStringLiteral("AddrBookForm.DBGridEh1");
constexpr int DetailPanelHeight = 230;

// The tick and name columns stay in view.
constexpr int FrozenColumnCount = 2;

// Cells take no more than their column holds, as the editor's boxes do.
class ColumnWidthDelegate : public QStyledItemDelegate
{
public:
    ColumnWidthDelegate(const ContactListModel &contacts, QObject *parent)
        : QStyledItemDelegate(parent), contacts_(contacts)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && index.column() < contacts_.Fields().size())
            LimitToColumnWidth(edit, contacts_.Fields()[index.column()].name);
        return editor;
    }

private:
    const ContactListModel &contacts_;
};

} // namespace

void TAddrBookForm::SetUpGrid()
{
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(&contacts_);
    // The bars are repainted at every load; a million rows and a group of them often look alike.
    DBGridEh1->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, DBGridEh1));
    DBGridEh1->setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, DBGridEh1));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Sorting is the title click's own (DBGridEh1TitleClick): the view's built-in sorting would
    // also run for every change of the marker, a restored one included.
    DBGridEh1->setSortingEnabled(false);
    QHeaderView *header = DBGridEh1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsMovable(true);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->verticalHeader()->setVisible(false);
    FrozenCols = new FrozenColumns(*DBGridEh1, FrozenColumnCount);
    QTableView *frozen = FrozenCols->View();
    for (QTableView *view : {DBGridEh1, frozen}) {
        view->setItemDelegate(new ColumnWidthDelegate(contacts_, view));
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QTableView::clicked, this, &TAddrBookForm::DBGridEh1CellClick);
        connect(view, &QTableView::doubleClicked, this,
                [this](const QModelIndex &index) { ShowContactEditor(index.row()); });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { PopupMenu2->popup(view->viewport()->mapToGlobal(at)); });
    }
    // The frozen view takes no focus: a click in it goes to the grid, which keeps the keys.
    connect(frozen, &QTableView::pressed, DBGridEh1, [this] { DBGridEh1->setFocus(); });
    connect(header, &QHeaderView::sectionClicked, this, &TAddrBookForm::DBGridEh1TitleClick);
    connect(FrozenCols, &FrozenColumns::SectionClicked, this, &TAddrBookForm::DBGridEh1TitleClick);
    contacts_.BeforePost = [this](int row, const QString &field, const QVariant &, const QVariant &after) {
        LogInlineEdit(row, field, after);
    };
    contacts_.EditError = [this](const QString &error) { InformSaveFailed(error); };
    contacts_.LoadError = [this](const QString &error) {
        Label2->setText(QStringLiteral("0条"));
        InformQueryFailed(error);
    };
    connect(&contacts_, &QAbstractItemModel::modelAboutToBeReset, this, &TAddrBookForm::FieldsAboutToChange);
    connect(&contacts_, &QAbstractItemModel::modelReset, this, [this] {
        Label2->setText(QString::number(contacts_.RecordCount()) + QStringLiteral("条"));
        FieldsChanged();
    });
    state_.SelectedCountChanged = [this](int count) { Label5->setText(QString::number(count)); };
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { contacts_.SetCurrentRow(current.row()); });
    connect(&contacts_, &ContactListModel::CurrentRowChanged, this, &TAddrBookForm::ShowDetail);
    connect(detailPanel_, &TContactDetailPanel::AttachmentsSaved, this,
            [this](int contactId, const QString &) { ContactSaved(contactId); });
}

void TAddrBookForm::ReadFields()
{
    try {
        contacts_.ReadFields(*Common);
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

void TAddrBookForm::RestoreLayout()
{
    const QList<ContactField> &fields = contacts_.Fields();
    if (layoutApplied_ || fields.isEmpty())
        return;
    layoutApplied_ = true;
    ApplyDesignLayout(*DBGridEh1, fields);
    const QString saved = TIniFile(DataFolder::FilePath(LayoutFile)).ReadString(GridSection, GridKey, QString());
    if (const std::optional<GridLayoutState> layout = ReadSavedGridLayout(saved, fields))
        ApplyGridLayout(*DBGridEh1, fields, *layout);
    // Sort markers are not restored.
    ShowSortMarker();
    // A group chosen before the fields were known limits the columns now.
    if (!groupFields_.isEmpty())
        ApplyGroupColumns(groupFields_);
    FrozenCols->Update();
}

void TAddrBookForm::FieldsAboutToChange()
{
    fieldNamesBefore_.clear();
    for (const ContactField &field : contacts_.Fields())
        fieldNamesBefore_ << field.name;
    layoutBefore_.reset();
    if (layoutApplied_ && !contacts_.Fields().isEmpty())
        layoutBefore_ = CaptureGridLayout(*DBGridEh1, contacts_.Fields());
}

void TAddrBookForm::FieldsChanged()
{
    QStringList names;
    for (const ContactField &field : contacts_.Fields())
        names << field.name;
    if (names == fieldNamesBefore_)
        return;
    if (!layoutApplied_) {
        RestoreLayout();
        return;
    }
    // A column came or went: the grid's columns are laid out again by name.
    ApplyDesignLayout(*DBGridEh1, contacts_.Fields());
    if (layoutBefore_)
        ApplyGridLayout(*DBGridEh1, contacts_.Fields(), *layoutBefore_);
    ApplyGroupColumns(groupFields_);
    // A sort on a dropped column went with it.
    ShowSortMarker();
    FrozenCols->Update();
}

void TAddrBookForm::SaveLayout()
{
    BestEffortSettings::Write([this] {
        if (layoutApplied_ && !contacts_.Fields().isEmpty()) {
            TIniFile(DataFolder::FilePath(LayoutFile))
                .WriteString(GridSection, GridKey, WriteGridLayout(CaptureGridLayout(*DBGridEh1, contacts_.Fields())));
        }
        if (!pickerMode_ && Splitter2->sizes().size() == 2) {
            TIniFileRM(DataFolder::FilePath(LayoutFile))
                .WriteInteger(QStringLiteral("SplitSize"), QStringLiteral("AddrBook1"), Splitter2->sizes().at(1));
        }
    });
}

void TAddrBookForm::DBGridEh1CellClick(const QModelIndex &index)
{
    contacts_.SetCurrentRow(index.row());
    const bool firstColumn = DBGridEh1->horizontalHeader()->visualIndex(index.column()) == 0;
    // The click itself gives the grid the focus, also in a window that was not active yet.
    DBGridEh1->setFocus();
    if (firstColumn && DBGridEh1->selectionModel()->selectedRows().size() <= 1)
        state_.ToggleSelection(index.row());
}

void TAddrBookForm::DBGridEh1TitleClick(int column)
{
    // Ctrl with the click adds the column to the sort, as the grid's multi-sort does.
    const bool addToSort = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    const int row = DBGridEh1->currentIndex().row();
    contacts_.SortBy(column, addToSort);
    ShowSortMarker();
    ShowRow(row);
}

void TAddrBookForm::ShowSortMarker()
{
    // The header marks the first sort column; with several, the titles number them.
    QHeaderView *header = DBGridEh1->horizontalHeader();
    const ContactSortOrder &order = contacts_.SortOrder();
    if (order.IsEmpty()) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const ContactSortOrder::Key &first = order.Keys().first();
    header->setSortIndicator(contacts_.FieldIndex(first.column),
                             first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TAddrBookForm::ShowRow(int row)
{
    if (contacts_.RecordCount() == 0)
        return;
    const int shown = qBound(0, row, contacts_.RecordCount() - 1);
    DBGridEh1->setCurrentIndex(contacts_.index(shown, DBGridEh1->currentIndex().column() < 0 ? 0 : DBGridEh1->currentIndex().column()));
    contacts_.SetCurrentRow(shown);
}

void TAddrBookForm::ApplyGroupColumns(const QString &groupFields)
{
    const QList<ContactField> &fields = contacts_.Fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].hidden || fields[i].name == QStringLiteral("选择"))
            continue;
        DBGridEh1->setColumnHidden(i, !GroupShowsColumn(groupFields, fields[i].label));
    }
    groupFields_ = groupFields;
    FrozenCols->Update();
}

void TAddrBookForm::RestoreDetailHeight()
{
    const int height = TIniFileRM(DataFolder::FilePath(LayoutFile))
                           .ReadInteger(QStringLiteral("SplitSize"), QStringLiteral("AddrBook1"), DetailPanelHeight);
    Splitter2->setSizes({qMax(100, 600 - height), height});
}
