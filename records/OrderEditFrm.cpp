/*
 * Edits one order line in a dialog whose boxes are built from the table OrderEditorFields.
 * NewOrder or EditOrder fills record_, ShowLine puts it into the boxes and lets shown_ remember
 * what they show, and EditedLine turns the boxes back into a record, taking over what was changed.
 * Store saves that record and the attached files in one transaction and only then moves record_,
 * stored_, isNew_ and shown_ on together. RegisterOrderEditors offers the dialog for new and for
 * existing orders.
 */
#include "records/OrderEditFrm.h"

#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/WindowPlacement.h"
#include "records/CustomerPick.h"
#include "records/OrderStore.h"
#include "records/ProductStore.h"
#include "records/RecordEditors.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Line does not fix the widget alone: with the kind Money it becomes a money box, otherwise a
// plain line edit. A Date in a Line is typed as text, while DateBox gives a date edit that can be
// empty.
enum class OrderBox { Line, Choice, Radio, DateBox };

// The name does double duty as the column in the record and as the key in Editors, so it has to
// match the stored column exactly.
struct OrderEditorField
{
    const char *name;
    const char *caption;
    ProductFieldKind kind;
    OrderBox box;
    const char *choices; // "|"-separated
    int section;         // index into OrderSections
};

// The position in this array is the section number in the table below and also picks the place in
// the grid, so a new section needs an entry in places too.
const char *const OrderSections[] = {"商品信息", "操作信息", "价格信息", "发票及快递", "积分信息"};

// Rows appear in their section in the order given here. A new row gets its box, its loading and
// its saving from the loops over this table; only a length limit has to be added separately in
// OrderTextWidth.
const OrderEditorField OrderEditorFields[] = {
    {"Nums", "数  量:", ProductFieldKind::Text, OrderBox::Line, nullptr, 0},
    {"OrderId", "订单编号:", ProductFieldKind::Text, OrderBox::Line, nullptr, 1},
    {"rDate", "订单发生时间:", ProductFieldKind::Date, OrderBox::Line, nullptr, 1},
    {"RecordMan", "操作人:", ProductFieldKind::Text, OrderBox::Line, nullptr, 1},
    {"OrderState", "订单状态:", ProductFieldKind::Text, OrderBox::Choice, "已处理|未处理|处理中|其它", 1},
    {"SalePrice", "零售价格:", ProductFieldKind::Money, OrderBox::Line, nullptr, 2},
    {"discount", "折  扣:", ProductFieldKind::Number, OrderBox::Line, nullptr, 2},
    {"SettlementPrice", "结算单价:", ProductFieldKind::Money, OrderBox::Line, nullptr, 2},
    {"OtherFee", "其它费用:", ProductFieldKind::Money, OrderBox::Line, nullptr, 2},
    {"Amount", "总金额:", ProductFieldKind::Money, OrderBox::Line, nullptr, 2},
    {"payType", "付款类型:", ProductFieldKind::Text, OrderBox::Choice, "货到付款|款到发货|分期付款|其它", 2},
    {"payMode", "付款方式:", ProductFieldKind::Text, OrderBox::Choice, "现金|汇款|支票|其它", 2},
    {"InvoiceTitle", "发票开头:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"InvoiceState", "发票状态", ProductFieldKind::Text, OrderBox::Radio, "已开具|未开具", 3},
    {"Receiver", "收货人:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"Phone", "电话:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"MobileNums", "手机:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"Address", "地  址:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"PostCode", "邮编:", ProductFieldKind::Text, OrderBox::Line, nullptr, 3},
    {"SendDate", "发货日期:", ProductFieldKind::Date, OrderBox::DateBox, nullptr, 3},
    {"InteScm", "积分方案:", ProductFieldKind::Text, OrderBox::Choice, "消费积分|计次积分|转介绍积分", 4},
    {"IntePol", "积分策略:", ProductFieldKind::Text, OrderBox::Choice, "消费满1元积1分|转介绍1人积10分|消费1次积5分", 4},
    {"InteTranPol", "积分转换策略:", ProductFieldKind::Text, OrderBox::Choice, "积分换消费|积分换奖品|积分换服务", 4},
    {"Inte", "积  分:", ProductFieldKind::Number, OrderBox::Line, nullptr, 4},
    {"TranInte", "已转换积分:", ProductFieldKind::Number, OrderBox::Line, nullptr, 4},
    {"BalInte", "剩余积分:", ProductFieldKind::Number, OrderBox::Line, nullptr, 4},
};

// The widths of the stored texts (characters), so a box never takes more than its column.
int OrderTextWidth(const QString &name)
{
    static const QHash<QString, int> widths{
        {QStringLiteral("OrderId"), 20},   {QStringLiteral("Nums"), 15},       {QStringLiteral("payType"), 30},
        {QStringLiteral("payMode"), 30},   {QStringLiteral("InvoiceTitle"), 50}, {QStringLiteral("RecordMan"), 30},
        {QStringLiteral("Receiver"), 30},  {QStringLiteral("Phone"), 20},      {QStringLiteral("MobileNums"), 20},
        {QStringLiteral("Address"), 50},   {QStringLiteral("PostCode"), 10},   {QStringLiteral("OrderState"), 20},
        {QStringLiteral("InteScm"), 20},   {QStringLiteral("IntePol"), 20},    {QStringLiteral("InteTranPol"), 20}};
    // A name that is not listed gives 0, which means that no limit is set on its line edit.
    return widths.value(name, 0);
}

QString OrderStoredText(const QVariant &value, ProductFieldKind kind)
{
    if (value.isNull())
        return QString();
    if (kind == ProductFieldKind::Date) {
        // A date is shown in one format whether it comes as a date-time or as text. Text that
        // cannot be read as a date is shown unchanged, so the user sees what is stored.
        const QDateTime dateTime = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                                           : CommonFormats::ParseDateTime(value.toString());
        return dateTime.isValid() ? CommonFormats::DateTimeText(dateTime) : value.toString();
    }
    return value.toString();
}

} // namespace

TOrderEditFrm::TOrderEditFrm(TCommon &common, QWidget *parent) : TRecordEditorDialog(common, parent)
{
    setWindowTitle(QStringLiteral("订单信息"));
    auto *layout = new QVBoxLayout(this);

    auto *basic = new QWidget;
    auto *columns = new QGridLayout(basic);
    QFormLayout *forms[std::size(OrderSections)];
    for (int i = 0; i < int(std::size(OrderSections)); ++i) {
        auto *group = new QGroupBox(QString::fromUtf8(OrderSections[i]), basic);
        forms[i] = new QFormLayout(group);
        // Three columns: the customer, 商品信息 and 操作信息 above, the other three below.
        static const int places[][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
        columns->addWidget(group, places[i][0], places[i][1]);
    }
    auto *customerGroup = new QGroupBox(QStringLiteral("客户资料"), basic);
    auto *customerForm = new QFormLayout(customerGroup);
    columns->addWidget(customerGroup, 0, 0);
    // The two lists run in step: each caption stands at the position of its column, so they have
    // to be changed together.
    const QStringList customer{QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("移动电话1"),
                               QStringLiteral("固定电话1"), QStringLiteral("会员卡号")};
    const QStringList customerCaptions{QStringLiteral("客户姓名:"), QStringLiteral("单  位:"), QStringLiteral("移动电话:"),
                                       QStringLiteral("固定电话:"), QStringLiteral("会员卡号:")};
    AddCustomerCard(*customerForm, customer, customerCaptions);

    try {
        // A failed load is reported, but the dialog is still built, so the rest of the order can
        // be shown.
        Products.Load(common_);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    forms[0]->addRow(QStringLiteral("商品名称:"), ProductBox);
    forms[0]->addRow(QStringLiteral("商品编号:"), ProductCode);

    // Each box is entered in Editors under its column name. ShowLine and EditedLine find it only
    // that way, so a branch of the switch must leave its widget in editor.
    for (const OrderEditorField &field : OrderEditorFields) {
        const QString name = QString::fromUtf8(field.name);
        const QString caption = QString::fromUtf8(field.caption);
        QFormLayout *form = forms[field.section];
        QWidget *editor = nullptr;
        switch (field.box) {
        case OrderBox::Choice:
            editor = NewChoiceBox(QString::fromUtf8(field.choices), true, OrderTextWidth(name), basic);
            form->addRow(caption, editor);
            break;
        case OrderBox::Radio: {
            // The group box carries the caption as its own title, so it takes a whole row of the
            // form without a label.
            QGroupBox *group = NewChoiceGroup(caption, QString::fromUtf8(field.choices).split(u'|'), 2, basic);
            form->addRow(group);
            editor = group;
            break;
        }
        case OrderBox::DateBox: {
            QDateEdit *date = NewNullableDateEdit(basic);
            form->addRow(caption, date);
            editor = date;
            break;
        }
        case OrderBox::Line: {
            if (field.kind == ProductFieldKind::Money) {
                QWidget *row = nullptr;
                // Two widgets come back: the row goes into the form, while the edit inside it is
                // the one kept in Editors, since that holds the value.
                editor = NewMoneyEdit(basic, &row);
                form->addRow(caption, row);
                break;
            }
            auto *edit = new QLineEdit(basic);
            if (OrderTextWidth(name) > 0)
                edit->setMaxLength(OrderTextWidth(name));
            // Wide enough for a full date with its time, plus 16 pixels for the frame and margins.
            if (field.kind == ProductFieldKind::Date)
                edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
            // This limits the characters, not the form of the number: "0.85" can be typed, a
            // letter or a minus sign cannot.
            if (name == QLatin1String("discount"))
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
            form->addRow(caption, edit);
            editor = edit;
            break;
        }
        }
        Editors.insert(name, editor);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(basic);
    PageControl1->addTab(scroll, QStringLiteral("基本信息"));
    auto *notes = new QPlainTextEdit(this);
    // The notes are not in the field table because they have a page of their own, so ShowLine and
    // EditedLine each handle them separately.
    Editors.insert(QStringLiteral("Nt"), notes);
    PageControl1->addTab(notes, QStringLiteral("备注信息"));
    AddFilesPage({QStringLiteral("OrderFile"), QStringLiteral("OrderId")});
    layout->addWidget(PageControl1);

    Button3 = new QPushButton(QStringLiteral("生成订单"), this);
    // Hidden by default; the opener for new orders shows it.
    Button3->hide();
    AddButtonRow(*layout)->insertWidget(0, Button3);
    connect(Button3, &QPushButton::clicked, this, &TOrderEditFrm::Button3Click);
    FitToScreen(*this, basic->sizeHint() + QSize(60, 120));
}

void TOrderEditFrm::NewOrder(qint64 linkManId)
{
    record_ = OrderStore::NewLine(common_.CurrentUserId, QDateTime::currentDateTime());
    // 0 stands for no customer, and the column is then left as NewLine made it.
    if (linkManId)
        record_.insert(QStringLiteral("LinkManId"), linkManId);
    // There is no stored line to compare with yet; isNew_ makes Store save the line even if
    // nothing was typed.
    stored_.clear();
    isNew_ = true;
    ShowLine();
}

bool TOrderEditFrm::EditOrder(const QString &id)
{
    if (!LoadRecord([&] { return OrderStore::Load(common_, id); }))
        return false;
    ShowLine();
    // A load that ran but left no record also counts as a failure, so the caller does not open an
    // empty order.
    return !record_.isEmpty();
}

void TOrderEditFrm::ShowLine()
{
    for (const OrderEditorField &field : OrderEditorFields) {
        const QString name = QString::fromUtf8(field.name);
        SetEditorValueText(Editors.value(name), OrderStoredText(record_.value(name), field.kind));
    }
    SetEditorValueText(Editors.value(QStringLiteral("Nt")), record_.value(QStringLiteral("Nt")).toString());
    Products.Show(record_.value(QStringLiteral("ProduceId")).toLongLong());
    ShowCustomer();
    // The files belong to the record's ID, not to the order number in the OrderId box, although
    // their table calls the owner column OrderId.
    FilesView->SetOwner(record_.value(QStringLiteral("ID")).toString());
    // This has to come last. Boxes filled after it would look like edits made by the user.
    shown_.Take(Editors);
}



QVariantMap TOrderEditFrm::EditedLine(QString &refusal) const
{
    // Starting from the whole record keeps the columns that have no box here, such as ID and
    // LinkManId.
    QVariantMap line = record_;
    for (auto it = line.begin(); it != line.end(); ++it)
        it.value() = RecordTextValue(it.value());
    for (const OrderEditorField &field : OrderEditorFields) {
        const QString name = QString::fromUtf8(field.name);
        // The first value that is refused ends the run with an empty map. The caller has to look
        // at refusal before it uses the result.
        if (!TakeEditedValue(line, shown_, {name, QString::fromUtf8(field.caption), field.kind}, Editors.value(name), refusal))
            return {};
    }
    // Notes that were emptied are stored as null, not as an empty text; untouched notes keep the
    // value from the record.
    if (shown_.Changed(QStringLiteral("Nt"), Editors.value(QStringLiteral("Nt")))) {
        const QString notes = EditorValueText(Editors.value(QStringLiteral("Nt")));
        line.insert(QStringLiteral("Nt"), notes.isEmpty() ? QVariant() : QVariant(notes));
    }
    // ProduceId is replaced only when another product was chosen, so an untouched choice leaves
    // the stored number alone.
    if (!Products.Unchanged())
        line.insert(QStringLiteral("ProduceId"), Products.Chosen());
    return line;
}

bool TOrderEditFrm::Store()
{
    // Blanks alone do not count as an order number. The first page is brought to the front before
    // the focus is set, because the box may be on a page that is not showing.
    if (EditorValueText(Editors.value(QStringLiteral("OrderId"))).trimmed().isEmpty()) {
        Inform(QStringLiteral("请输入订单编号"));
        PageControl1->setCurrentIndex(0);
        Editors.value(QStringLiteral("OrderId"))->setFocus();
        return false;
    }
    QString refusal;
    const QVariantMap edited = EditedLine(refusal);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return false;
    }
    // When neither the line nor the files changed, nothing is written and the answer is still
    // true, so the caller goes on as after a save.
    const bool changed = isNew_ || OrderStore::Differs(stored_, edited);
    if (!changed && !FilesView->HasPending())
        return true;
    // The line first, then its files: a failure leaves neither.
    try {
        SqlTransaction transaction(common_);
        // With only file changes pending, the line itself is not written again.
        if (changed)
            OrderStore::Save(common_, edited, isNew_, stored_);
        FilesView->ApplyPending();
        transaction.Commit();
    } catch (const SqlError &error) {
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
        return false;
    }
    // These are set only after the commit. If saving fails, the dialog still holds the old state,
    // and another try compares with the old line or inserts the new one again. Clearing isNew_
    // makes the next save an update of the same line.
    record_ = edited;
    stored_ = edited;
    isNew_ = false;
    shown_.Take(Editors);
    Products.TakeShown();
    return true;
}




// Saves the line and at once starts another one for the same customer under the same order number,
// so an order with several products is entered one line after another.
void TOrderEditFrm::Button3Click()
{
    if (!Store())
        return;
    Inform(QStringLiteral("订单生成成功"));
    // Both values are copied first, because NewOrder replaces record_.
    const QVariant customer = record_.value(QStringLiteral("LinkManId"));
    const QVariant orderId = record_.value(QStringLiteral("OrderId"));
    NewOrder(customer.toLongLong());
    // NewOrder has already filled the boxes from its own new line, so the kept number has to be
    // put both into the record and into the box.
    record_.insert(QStringLiteral("OrderId"), orderId);
    SetEditorValueText(Editors.value(QStringLiteral("OrderId")), orderId.toString());
}


void RegisterOrderEditors()
{
    RegisterRecordEditor(WindowOpeners::Names::NewOrder, [](TCommon &common, QWidget *parent, const QVariantMap &arguments) {
        auto editor = std::make_unique<TOrderEditFrm>(common, parent);
        // A missing argument converts to 0, which NewOrder takes as no customer.
        editor->NewOrder(arguments.value(QStringLiteral("LinkManId")).toLongLong());
        editor->Button3->show();
        return editor;
    });
    RegisterRecordEditor(WindowOpeners::Names::EditOrder,
                         [](TCommon &common, QWidget *parent, const QVariantMap &arguments) -> std::unique_ptr<QDialog> {
                             auto editor = std::make_unique<TOrderEditFrm>(common, parent);
                             // An order that could not be loaded gives a null pointer instead of a
                             // dialog. The two returns differ in type, which is why this lambda
                             // names its return type.
                             if (!editor->EditOrder(arguments.value(QStringLiteral("ID")).toString()))
                                 return nullptr;
                             return editor;
                         });
}
