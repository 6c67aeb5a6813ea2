/*
 * Builds the detail tabs and moves a product's values between them, the grid's current record and
 * the database. Editors holds the boxes by field name: ShowProduct fills them, EditedValues reads
 * them back, and SetEditMode locks or unlocks them. Adding or editing sets editingId_ and edit
 * mode; saving stores, leaves edit mode, reloads and selects the product, while cancelling shows
 * the record again. Picture, sales and files are fetched just for the tab in view, by
 * CurrentChanged when the row changes and by TabChanged when the tab does. A picture is written at
 * once, outside the save.
 */
#include "records/ProduceFrm.h"

// The product window's details: the six tabs of the current product, adding, editing, saving and
// cancelling a product, its picture, its sales and its files.

#include "core/AtomicFileWrite.h"
#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/DocumentResources.h"
#include "core/ShellOpen.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/ProductGroupDialogs.h"
#include "records/ProductGroups.h"
#include "records/ProductStore.h"
#include "records/RecordEditors.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString SaveFailedText = QStringLiteral("保存失败，原因：");
const QString InvalidNumber = QStringLiteral("输入的内容无效，请输入数值");

// The values are tab indexes compared with currentIndex(), so BuildDetails must add the pages in
// this order.
enum ProductTab { CustomTab, ProductTab, NotesTab, PictureTab, SalesTab, FilesTab };

QList<GridColumn> SalesGridColumns()
{
    auto dateOnly = [](const QVariant &value) -> QVariant {
        const QDateTime dateTime = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                                           : CommonFormats::ParseDateTime(value.toString());
        return dateTime.isValid() ? CommonFormats::DateText(dateTime.date()) : value;
    };
    return {{QStringLiteral("OrderId"), QStringLiteral("订单编号"), 100},
            {QStringLiteral("姓名"), QStringLiteral("姓名"), 100},
            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 100},
            MoneyColumn(QStringLiteral("SalePrice"), QStringLiteral("销售价格")),
            {QStringLiteral("discount"), QStringLiteral("折扣")},
            {QStringLiteral("rDate"), QStringLiteral("日期时间"), 120, dateOnly},
            MoneyColumn(QStringLiteral("SettlementPrice"), QStringLiteral("结算单价")),
            {QStringLiteral("Nums"), QStringLiteral("数量")},
            MoneyColumn(QStringLiteral("OtherFee"), QStringLiteral("其它费用")),
            MoneyColumn(QStringLiteral("Amount"), QStringLiteral("总金额"), 70),
            {QStringLiteral("payType"), QStringLiteral("付款类型"), 100},
            {QStringLiteral("payMode"), QStringLiteral("付款类型")},
            {QStringLiteral("InvoiceTitle"), QStringLiteral("发票开头"), 130},
            {QStringLiteral("InvoiceState"), QStringLiteral("发票状态")},
            {QStringLiteral("RecordMan"), QStringLiteral("操作人"), 80},
            {QStringLiteral("SendDate"), QStringLiteral("发货日期"), 100, dateOnly},
            {QStringLiteral("Phone"), QStringLiteral("电话"), 100},
            {QStringLiteral("MobileNums"), QStringLiteral("手机")},
            {QStringLiteral("Receiver"), QStringLiteral("收货人"), 100},
            {QStringLiteral("Address"), QStringLiteral("地址"), 200},
            {QStringLiteral("PostCode"), QStringLiteral("邮编")},
            {QStringLiteral("OrderState"), QStringLiteral("订单状态")}};
}

// The widths of the stored texts (characters): a box takes no more than its column holds.
int ProductTextWidth(const QString &name)
{
    static const QHash<QString, int> widths{
        {QStringLiteral("PdCD"), 20},   {QStringLiteral("PdName"), 30},    {QStringLiteral("Barcode"), 30},
        {QStringLiteral("PdDesc"), 100}, {QStringLiteral("Spec"), 20},     {QStringLiteral("Unit"), 10},
        {QStringLiteral("Weight"), 10}, {QStringLiteral("Color"), 10},     {QStringLiteral("Principal"), 14},
        {QStringLiteral("Link"), 60},   {QStringLiteral("Area"), 20},      {QStringLiteral("NT"), 2000}};
    // Custom texts hold 50. The result 0 means no width is given here, and BuildProductPage tests
    // for it, because setMaxLength(0) would refuse all typing.
    return name.startsWith(QLatin1String("Cust")) ? 50 : widths.value(name, 0);
}

// Read-only line and memo boxes still let the user select and copy. Other editors, such as the
// date boxes, have no branch of their own and are disabled instead.
void SetEditorReadOnly(QWidget *editor, bool readOnly)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setReadOnly(readOnly);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->setReadOnly(readOnly);
    else
        editor->setEnabled(!readOnly);
}

} // namespace

void TProduceFrm::BuildDetails()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(BuildCustomPage(), QStringLiteral("基本信息"));
    PageControl1->addTab(BuildProductPage(), QStringLiteral("商品信息"));
    auto *notes = new QPlainTextEdit(this);
    LimitPlainText(notes, ProductTextWidth(QStringLiteral("NT")));
    Editors.insert(QStringLiteral("NT"), notes);
    PageControl1->addTab(notes, QStringLiteral("备注信息"));
    PageControl1->addTab(BuildPicturePage(), QStringLiteral("商品图片"));
    PageControl1->addTab(BuildSalesPage(), QStringLiteral("销售记录"));
    FilesView = new TAttachedFilesView(common_, ProductFileTable(), this);
    PageControl1->addTab(FilesView, QStringLiteral("相关文件"));
    // The pages are added and the start tab is set before TabChanged is connected, so building the
    // window triggers no loading.
    PageControl1->setCurrentIndex(ProductTab);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TProduceFrm::TabChanged);
    qobject_cast<QVBoxLayout *>(layout())->addWidget(PageControl1);
}

QWidget *TProduceFrm::BuildCustomPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QStringList custom = ProductCustomFields();
    for (int i = 0; i < ProductCustomCount; ++i) {
        const QString &name = custom.at(i);
        auto *label = new QLabel(name, page);
        label->setTextFormat(Qt::PlainText);
        QWidget *editor = nullptr;
        if (i < ProductCustomTextCount) {
            auto *edit = new QLineEdit(page);
            edit->setMaxLength(ProductTextWidth(name));
            editor = edit;
        } else {
            editor = NewNullableDateEdit(page);
        }
        // Five rows per block: text fields 0 to 4 have labels in column 0, later texts in column
        // 2, dates in column 4, with the editor one column to the right. A text field at i = 7
        // lands in row 2, columns 2 and 3. Cells stay unique only while there are at most ten
        // texts and five dates.
        const int column = i < 5 ? 0 : (i < ProductCustomTextCount ? 2 : 4);
        grid->addWidget(label, i % 5, column);
        grid->addWidget(editor, i % 5, column + 1);
        CustomLabels.insert(name, label);
        Editors.insert(name, editor);
    }
    return page;
}

QWidget *TProduceFrm::BuildProductPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    int column = 0;
    for (const ProductField &field : ProductListFields()) {
        // Custom fields and the notes have their editors on other tabs. UserId gets none, so
        // ShowProduct and EditedValues pass over it.
        if (field.name.startsWith(QLatin1String("Cust")) || field.name.startsWith(QLatin1String("DateCust"))
            || field.kind == ProductFieldKind::Memo || field.name == QLatin1String("UserId"))
            continue;
        auto *edit = new QLineEdit(page);
        if (ProductTextWidth(field.name) > 0)
            edit->setMaxLength(ProductTextWidth(field.name));
        Editors.insert(field.name, edit);
        grid->addWidget(new QLabel(field.caption + QStringLiteral("："), page), row, column);
        auto *cell = new QHBoxLayout;
        cell->addWidget(edit, 1);
        if (field.kind == ProductFieldKind::Money) {
            edit->setMaxLength(20);
            cell->addWidget(new QLabel(QStringLiteral("元"), page));
        } else if (field.name == QLatin1String("Unit")) {
            auto *units = new QComboBox(page);
            units->addItems({QStringLiteral("箱"), QStringLiteral("包"), QStringLiteral("只"), QStringLiteral("条"),
                             QStringLiteral("公斤"), QStringLiteral("米"), QStringLiteral("件"), QStringLiteral("本"),
                             QStringLiteral("把")});
            units->setCurrentIndex(-1);
            // The unit list is not in Editors, so SetEditMode doesn't lock it; the read-only test
            // keeps a choice from changing a product that is only being viewed. activated fires on
            // the user's choice, not on setCurrentIndex.
            connect(units, &QComboBox::activated, this, [edit, units](int index) {
                if (!edit->isReadOnly())
                    edit->setText(units->itemText(index));
            });
            cell->addWidget(units);
        } else if (field.name == QLatin1String("Link")) {
            edit->setToolTip(QStringLiteral("双击打开链接"));
            edit->installEventFilter(this);
            auto *open = new QPushButton(QStringLiteral("打开链接"), page);
            connect(open, &QPushButton::clicked, this, &TProduceFrm::OpenLinkClick);
            cell->addWidget(open);
        } else if (field.kind == ProductFieldKind::Number) {
            // textEdited fires for typing and not for setText, so ShowProduct can fill the box
            // without a check.
            connect(edit, &QLineEdit::textEdited, this, [this, name = field.name] { NumberEdited(name); });
            if (field.name == QLatin1String("Integral"))
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
        }
        grid->addLayout(cell, row, column + 1);
        // Six fields to a column pair: the seventh starts again at row 0, with its label in column
        // 2 and its box in column 3.
        if (++row == 6) {
            row = 0;
            column += 2;
        }
    }
    return page;
}

QWidget *TProduceFrm::BuildPicturePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    auto *set = new QPushButton(QStringLiteral("设置图片"), page);
    auto *save = new QPushButton(QStringLiteral("导出图片"), page);
    auto *clear = new QPushButton(QStringLiteral("消除图片"), page);
    connect(set, &QPushButton::clicked, this, &TProduceFrm::SetPictureClick);
    connect(save, &QPushButton::clicked, this, &TProduceFrm::ExportPictureClick);
    connect(clear, &QPushButton::clicked, this, &TProduceFrm::ClearPictureClick);
    buttons->addWidget(set);
    buttons->addWidget(save);
    buttons->addWidget(clear);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *scroll = new QScrollArea(page);
    scroll->setAlignment(Qt::AlignCenter);
    PictureLabel = new QLabel;
    PictureLabel->resize(10, 10);
    // The scroll area leaves its widget's size alone by default, so the label is sized by hand,
    // here and in ShowPicture; otherwise a picture would be cut to the old size.
    scroll->setWidget(PictureLabel);
    PictureLabel->installEventFilter(this);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget *TProduceFrm::BuildSalesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *captions = new QHBoxLayout;
    captions->addWidget(new QLabel(QStringLiteral("销售记录列表："), page));
    SalesCountLabel = new QLabel(CountLabelText(0), page);
    captions->addWidget(SalesCountLabel);
    captions->addStretch();
    layout->addLayout(captions);
    sales_ = new QSqlQueryModel(this);
    salesColumns_ = new GridColumnsModel(SalesGridColumns(), this);
    salesColumns_->setSourceModel(sales_);
    SalesGrid = new QTableView(page);
    SalesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SalesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShowGridColumns(*SalesGrid, *salesColumns_);
    connect(SalesGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = salesColumns_->SourceRow(index);
        if (row < 0)
            return;
        // ID is read from the query's record, because the grid has no column for it. SourceRow
        // first turns the clicked row into that record's row.
        const QString id = sales_->record(row).value(QStringLiteral("ID")).toString();
        if (!WindowOpeners::IsRegistered(WindowOpeners::Names::EditOrder)) {
            Inform(WindowOpeners::NotInstalledText());
            return;
        }
        // The sales list shows what the editor stored.
        if (WindowOpeners::Open(this, WindowOpeners::Names::EditOrder, {{QStringLiteral("ID"), id}}))
            LoadSales();
    });
    layout->addWidget(SalesGrid, 1);
    return page;
}

// editing_ is set before the signal, so a listener asking IsEditing() gets the new state, and the
// signal goes out just on a change. A repeated call still applies the widget states, which the
// constructor relies on.
void TProduceFrm::SetEditMode(bool editing)
{
    const bool changed = editing_ != editing;
    editing_ = editing;
    if (changed)
        emit EditingChanged(editing);
    // While editing only save and cancel: a load or a search would drop the change.
    for (QAction *action : ToolBar()->actions())
        action->setEnabled(!editing);
    // The loop has just set these two like the rest of the bar, so they are put right after it:
    // usable while editing, disabled while browsing.
    SaveAction->setEnabled(editing);
    CancelAction->setEnabled(editing);
    PopupMenu1->setEnabled(!editing);
    // While a product is edited the list stays on it.
    Grid()->setEnabled(!editing);
    for (QWidget *editor : std::as_const(Editors))
        SetEditorReadOnly(editor, !editing);
}

// Returns while editing, because filling the editors from the grid would wipe what was typed. The
// hidden tabs load nothing; TabChanged fetches their data when they are opened.
void TProduceFrm::CurrentChanged()
{
    if (editing_)
        return;
    const int row = Columns->SourceRow(Grid()->currentIndex());
    ShowProduct(row >= 0 ? RecordValues(Model()->record(row)) : QVariantMap());
    const int tab = PageControl1->currentIndex();
    if (tab == PictureTab)
        ShowPicture();
    else
        PictureLabel->clear();
    if (tab == SalesTab)
        LoadSales();
    if (tab == FilesTab)
        LoadFiles();
}

void TProduceFrm::ShowProduct(const QVariantMap &values)
{
    for (const ProductField &field : Fields()) {
        if (QWidget *editor = Editors.value(field.name))
            SetEditorValueText(editor, ProductCellText(field, values.value(field.name)));
    }
}

// Stops at the first text its field can't take and returns an empty map with refusal set. Callers
// must go by refusal: the map alone doesn't tell the two cases apart.
QVariantMap TProduceFrm::EditedValues(QString &refusal) const
{
    QVariantMap values;
    for (const ProductField &field : Fields()) {
        const QWidget *editor = Editors.value(field.name);
        if (!editor)
            continue;
        const std::optional<QVariant> value = ProductFieldValue(field, EditorValueText(editor));
        if (!value) {
            refusal = field.caption + QStringLiteral("：") + InvalidNumber;
            return {};
        }
        values.insert(field.name, *value);
    }
    return values;
}

void TProduceFrm::Button1Click()
{
    if (editing_)
        return;
    // Set before edit mode starts, since from then on CurrentProductId answers with it; a leftover
    // ID would make the save overwrite that product.
    editingId_ = 0;
    ShowProduct({});
    SetEditMode(true);
    PageControl1->setCurrentIndex(ProductTab);
    Editors.value(QStringLiteral("PdCD"))->setFocus();
}

void TProduceFrm::dxBarButton7Click()
{
    if (editing_ || Columns->rowCount() == 0)
        return;
    // Read while editing_ is still false, so it is the ID of the grid's row. Once edit mode is on,
    // CurrentProductId would return editingId_ itself.
    editingId_ = CurrentProductId();
    if (editingId_ != 0)
        SetEditMode(true);
}

void TProduceFrm::dxBarButton6Click()
{
    if (!editing_)
        return;
    QString refusal;
    QVariantMap values = EditedValues(refusal);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    qint64 id = 0;
    try {
        // Group and owner are set just for a new product; for an existing one the map lacks both,
        // so an edit sends neither.
        if (editingId_ == 0) {
            values.insert(QStringLiteral("GroupId"), GroupOfNewProducts());
            values.insert(QStringLiteral("UserId"), common_.CurrentUserId);
        }
        id = ProductStore::Save(common_, editingId_, values);
    } catch (const SqlError &error) {
        Inform(SaveFailedText + error.Text());
        return;
    }
    // Edit mode ends before the reload; with editing_ set, CurrentChanged would return without
    // showing the product.
    SetEditMode(false);
    SelectProduct(id);
}

void TProduceFrm::dxBarButton5Click()
{
    if (!editing_)
        return;
    SetEditMode(false);
    CurrentChanged();
}

// The reload replaces the rows, so the product is searched by ID. When the filter leaves it out,
// the row chosen by the reload stays current. The closing CurrentChanged covers the case where the
// row was current already and no signal came.
void TProduceFrm::SelectProduct(qint64 id)
{
    LoadRecords();
    for (int row = 0; row < Columns->rowCount(); ++row) {
        const int source = Columns->SourceRow(Columns->index(row, 0));
        if (Model()->record(source).value(QStringLiteral("ID")).toLongLong() == id) {
            Grid()->setCurrentIndex(Columns->index(row, 0));
            Grid()->selectRow(row);
            break;
        }
    }
    CurrentChanged();
}

void TProduceFrm::NumberEdited(const QString &field)
{
    auto *edit = qobject_cast<QLineEdit *>(Editors.value(field));
    if (!edit || edit->text().isEmpty())
        return;
    bool ok = false;
    edit->text().toDouble(&ok);
    if (!ok) {
        Inform(InvalidNumber);
        edit->clear();
    }
}

void TProduceFrm::OpenLinkClick()
{
    // Read from the box, not the record, so a link typed but not yet saved opens too.
    const QString link = EditorValueText(Editors.value(QStringLiteral("Link")));
    if (link.trimmed().isEmpty())
        return;
    // Only web addresses: a stored link must not start a program or open a local file.
    const QUrl url = ProductLinkUrl(link);
    if (!url.isValid()) {
        Inform(QStringLiteral("链接不是网址（http:// 或 https://），不能打开：") + link);
        return;
    }
    common_.ShellOpenFile(url.toString());
}

void TProduceFrm::TabChanged(int index)
{
    // Pictures are stored under a product ID, which a product being added lacks until it is saved.
    // If the save is refused, editing goes on and ShowPicture shows the picture of editingId_, or
    // none for 0.
    if (index == PictureTab && editing_)
        dxBarButton6Click();
    if (index == PictureTab)
        ShowPicture();
    else if (index == SalesTab)
        LoadSales();
    else if (index == FilesTab)
        LoadFiles();
}

void TProduceFrm::ShowPicture()
{
    // Bytes and label are emptied first, so no early return below leaves the previous product's
    // picture to be exported or enlarged.
    picture_.clear();
    PictureLabel->clear();
    PictureLabel->resize(10, 10);
    const qint64 id = CurrentProductId();
    if (id == 0)
        return;
    try {
        picture_ = ProductStore::Picture(common_, id);
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return;
    }
    // A stored picture may come from another user's import: its size is read before it is decoded.
    const QImage image = DocumentResources::DecodeWithin(picture_, DocumentResources::MaxPicturePixels);
    // picture_ keeps its bytes when decoding fails, so ExportPictureClick can still write them
    // out.
    if (!image.isNull()) {
        PictureLabel->setPixmap(QPixmap::fromImage(image));
        PictureLabel->resize(image.size());
    }
}

// Written at once, whether or not the product is being edited, so cancelling doesn't undo it.
// Empty bytes are how ClearPictureClick removes a picture. ShowPicture reads it back, so after a
// failed write the stored picture is shown.
void TProduceFrm::StorePicture(const QByteArray &bytes)
{
    const qint64 id = CurrentProductId();
    if (id == 0)
        return;
    try {
        ProductStore::SetPicture(common_, id, bytes);
    } catch (const SqlError &error) {
        Inform(SaveFailedText + error.Text());
    }
    ShowPicture();
}

void TProduceFrm::SetPictureClick()
{
    if (CurrentProductId() == 0)
        return;
    const QString path =
        ChooseOpenFile(QString(), QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Inform(path + QStringLiteral(" 文件不存在"));
        return;
    }
    StorePicture(file.readAll());
}

void TProduceFrm::ExportPictureClick()
{
    if (picture_.isEmpty())
        return;
    // The stored bytes are written as they are; the test picks just the filter and the suggested
    // name, with anything that isn't JPEG offered as a bitmap.
    const bool jpeg = IsJpegStream(picture_);
    const QString path = ChooseSaveFile(QString(), jpeg ? QStringLiteral("JPEG Image File (*.jpg)")
                                                        : QStringLiteral("Bitmaps (*.bmp)"),
                                        jpeg ? QStringLiteral("tmp.jpg") : QStringLiteral("tmp.bmp"));
    if (path.isEmpty())
        return;
    const QString failure = WriteFileAtomically(path, picture_);
    if (!failure.isEmpty())
        Inform(QStringLiteral("文件创建失败\r\n原因：") + failure);
}

void TProduceFrm::ClearPictureClick()
{
    StorePicture(QByteArray());
}

void TProduceFrm::LoadSales()
{
    const qint64 id = CurrentProductId();
    QSqlQuery query(common_.Database());
    query.prepare(QStringLiteral("select * from Orders_V where ProduceId=? order by [rDate] DESC"));
    query.addBindValue(id);
    if (!query.exec()) {
        sales_->clear();
        Inform(ListMessage::LoadFailed + query.lastError().text());
    } else {
        sales_->setQuery(std::move(query));
        // The model may fetch rows in blocks, and rowCount() counts just those fetched; without
        // the loop a long list would show too low a count.
        while (sales_->canFetchMore())
            sales_->fetchMore();
    }
    SalesCountLabel->setText(CountLabelText(sales_->rowCount()));
}

void TProduceFrm::LoadFiles()
{
    const qint64 id = CurrentProductId();
    FilesView->SetOwner(id == 0 ? QString() : QString::number(id));
}

bool TProduceFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The pixmap's width is tested as well because bytes that failed to decode leave picture_
        // filled and the label empty.
        if (watched == PictureLabel && !picture_.isEmpty() && PictureLabel->pixmap().width() > 0) {
            TImgForm(PictureLabel->pixmap(), this).exec();
            return true;
        }
        if (watched == Editors.value(QStringLiteral("Link"))) {
            OpenLinkClick();
            // Returning true ends the double click here, so the line edit doesn't also select a
            // word.
            return true;
        }
    }
    return TListWindowBase::eventFilter(watched, event);
}
