#include "records/OrderEditFrm.h"

#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "records/CustomerPick.h"
#include "records/OrderStore.h"
#include "records/ProductStore.h"
#include "records/RecordEditors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct OrderEditorField
{
    const char *name;
    const char *caption;
    ProductFieldKind kind;
    const char *choices; // "|"-separated; nullptr: a plain edit
};

const OrderEditorField OrderEditorFields[] = {
    {"OrderId", "订单编号:", ProductFieldKind::Text, nullptr},
    {"rDate", "订单发生时间:", ProductFieldKind::Date, nullptr},
    {"RecordMan", "操作人:", ProductFieldKind::Text, nullptr},
    {"OrderState", "订单状态:", ProductFieldKind::Text, "已处理|未处理|处理中|其它"},
    {"Nums", "数  量:", ProductFieldKind::Text, nullptr},
    {"SalePrice", "零售价格:", ProductFieldKind::Money, nullptr},
    {"discount", "折  扣:", ProductFieldKind::Number, nullptr},
    {"SettlementPrice", "结算单价:", ProductFieldKind::Money, nullptr},
    {"OtherFee", "其它费用:", ProductFieldKind::Money, nullptr},
    {"Amount", "总金额:", ProductFieldKind::Money, nullptr},
    {"payType", "付款类型:", ProductFieldKind::Text, "货到付款|款到发货|分期付款|其它"},
    {"payMode", "付款方式:", ProductFieldKind::Text, "现金|汇款|支票|其它"},
    {"InvoiceTitle", "发票开头:", ProductFieldKind::Text, nullptr},
    {"InvoiceState", "发票状态", ProductFieldKind::Text, "已开具|未开具"},
    {"Receiver", "收货人:", ProductFieldKind::Text, nullptr},
    {"Phone", "电话:", ProductFieldKind::Text, nullptr},
    {"MobileNums", "手机:", ProductFieldKind::Text, nullptr},
    {"Address", "地  址:", ProductFieldKind::Text, nullptr},
    {"PostCode", "邮编:", ProductFieldKind::Text, nullptr},
    {"SendDate", "发货日期:", ProductFieldKind::Date, nullptr},
    {"InteScm", "积分方案:", ProductFieldKind::Text, "消费积分|计次积分|转介绍积分"},
    {"IntePol", "积分策略:", ProductFieldKind::Text, "消费满1元积1分|转介绍1人积10分|消费1次积5分"},
    {"InteTranPol", "积分转换策略:", ProductFieldKind::Text, "积分换消费|积分换奖品|积分换服务"},
    {"Inte", "积  分:", ProductFieldKind::Number, nullptr},
    {"TranInte", "已转换积分:", ProductFieldKind::Number, nullptr},
    {"BalInte", "剩余积分:", ProductFieldKind::Number, nullptr},
};

QString OrderStoredText(const QVariant &value, ProductFieldKind kind)
{
    if (value.isNull())
        return QString();
    if (kind == ProductFieldKind::Date) {
        const QDateTime dateTime = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                                           : CommonFormats::ParseDateTime(value.toString());
        return dateTime.isValid() ? CommonFormats::DateTimeText(dateTime) : value.toString();
    }
    return value.toString();
}

} // namespace

TOrderEditFrm::TOrderEditFrm(TCommon &common, QWidget *parent) : QDialog(parent), common_(common)
{
    setWindowTitle(QStringLiteral("订单信息"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);

    auto *basic = new QWidget;
    auto *grid = new QGridLayout(basic);
    const QStringList customer{QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("移动电话1"),
                               QStringLiteral("固定电话1"), QStringLiteral("会员卡号")};
    const QStringList customerCaptions{QStringLiteral("客户姓名:"), QStringLiteral("单  位:"), QStringLiteral("移动电话:"),
                                       QStringLiteral("固定电话:"), QStringLiteral("会员卡号:")};
    for (qsizetype i = 0; i < customer.size(); ++i) {
        auto *value = new QLabel(basic);
        CustomerLabels.insert(customer.at(i), value);
        grid->addWidget(new QLabel(customerCaptions.at(i), basic), int(i), 0);
        grid->addWidget(value, int(i), 1);
    }
    auto *pickCustomer = new QPushButton(QStringLiteral("选择客户"), basic);
    connect(pickCustomer, &QPushButton::clicked, this, &TOrderEditFrm::Button4Click);
    grid->addWidget(pickCustomer, 0, 2);
    ProductBox = new QComboBox(basic);
    ProductBox->addItem(QString(), 0);
    try {
        QSqlQuery products = common_.ExecSql(QStringLiteral("select ID, PdName, PdCD from Produce order by ID"));
        while (products.next())
            ProductBox->addItem(products.value(1).toString(), QVariantList{products.value(0), products.value(2)});
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    ProductCode = new QLabel(basic);
    connect(ProductBox, &QComboBox::currentIndexChanged, this,
            [this] { ProductCode->setText(ProductBox->currentData().toList().value(1).toString()); });
    grid->addWidget(new QLabel(QStringLiteral("商品名称:"), basic), 5, 0);
    grid->addWidget(ProductBox, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品编号:"), basic), 6, 0);
    grid->addWidget(ProductCode, 6, 1);

    int index = 0;
    for (const OrderEditorField &field : OrderEditorFields) {
        QWidget *editor = nullptr;
        if (field.choices) {
            auto *box = new QComboBox(basic);
            box->setEditable(true);
            box->addItems(QString::fromUtf8(field.choices).split(u'|'));
            box->setCurrentIndex(-1);
            editor = box;
        } else {
            auto *edit = new QLineEdit(basic);
            if (field.kind == ProductFieldKind::Money) {
                edit->setMaxLength(10);
                edit->setAlignment(Qt::AlignRight);
            }
            if (field.kind == ProductFieldKind::Money || QLatin1String(field.name) == QLatin1String("discount"))
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
            editor = edit;
        }
        Editors.insert(QString::fromUtf8(field.name), editor);
        const int row = index % 13;
        const int column = 2 + (index / 13) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(field.caption), basic), row, column);
        grid->addWidget(editor, row, column + 1);
        ++index;
    }
    PageControl1->addTab(basic, QStringLiteral("基本信息"));
    auto *notes = new QPlainTextEdit(this);
    Editors.insert(QStringLiteral("Nt"), notes);
    PageControl1->addTab(notes, QStringLiteral("备注信息"));
    FilesView = new TAttachedFilesView(common_, {QStringLiteral("OrderFile"), QStringLiteral("OrderId")}, this);
    FilesView->SetHeld(true);
    PageControl1->addTab(FilesView, QStringLiteral("相关文件"));
    layout->addWidget(PageControl1);

    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("生成订单"), this);
    Button3->hide();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok->setDefault(true);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TOrderEditFrm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TOrderEditFrm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TOrderEditFrm::Button3Click);
}

void TOrderEditFrm::NewOrder(qint64 linkManId)
{
    line_ = OrderStore::NewLine(common_.CurrentUserId, QDateTime::currentDateTime());
    if (linkManId)
        line_.insert(QStringLiteral("LinkManId"), linkManId);
    stored_.clear();
    isNew_ = true;
    ShowLine();
}

bool TOrderEditFrm::EditOrder(const QString &id)
{
    try {
        line_ = OrderStore::Load(common_, id);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
        return false;
    }
    stored_ = line_;
    isNew_ = false;
    ShowLine();
    return !line_.isEmpty();
}

void TOrderEditFrm::ShowLine()
{
    for (const OrderEditorField &field : OrderEditorFields) {
        const QString name = QString::fromUtf8(field.name);
        SetEditorValueText(Editors.value(name), OrderStoredText(line_.value(name), field.kind));
    }
    SetEditorValueText(Editors.value(QStringLiteral("Nt")), line_.value(QStringLiteral("Nt")).toString());
    const qint64 product = line_.value(QStringLiteral("ProduceId")).toLongLong();
    int productIndex = 0;
    for (int i = 1; i < ProductBox->count(); ++i) {
        if (ProductBox->itemData(i).toList().value(0).toLongLong() == product)
            productIndex = i;
    }
    ProductBox->setCurrentIndex(productIndex);
    ShowCustomer();
    FilesView->SetOwner(line_.value(QStringLiteral("ID")).toString());
}

void TOrderEditFrm::Button4Click()
{
    const std::optional<qint64> customer = PickCustomer(common_, this, [this](const QString &text) { Inform(text); });
    if (!customer)
        return;
    line_.insert(QStringLiteral("LinkManId"), *customer);
    ShowCustomer();
}

void TOrderEditFrm::ShowCustomer()
{
    QVariantMap customer;
    try {
        customer = OrderStore::Customer(common_, line_.value(QStringLiteral("LinkManId")).toLongLong());
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    for (auto it = CustomerLabels.cbegin(); it != CustomerLabels.cend(); ++it)
        it.value()->setText(customer.value(it.key()).toString());
}

QVariantMap TOrderEditFrm::EditedLine(QString &refusal) const
{
    QVariantMap line = line_;
    for (const OrderEditorField &field : OrderEditorFields) {
        const QString name = QString::fromUtf8(field.name);
        const ProductField kind{name, QString::fromUtf8(field.caption), field.kind};
        const std::optional<QVariant> value = ProductFieldValue(kind, EditorValueText(Editors.value(name)));
        if (!value) {
            refusal = QString::fromUtf8(field.caption) + QStringLiteral(" 输入的内容无效");
            return {};
        }
        line.insert(name, value->typeId() == QMetaType::QDateTime ? CommonFormats::DateTimeText(value->toDateTime()) : *value);
    }
    const QString notes = EditorValueText(Editors.value(QStringLiteral("Nt")));
    line.insert(QStringLiteral("Nt"), notes.isEmpty() ? QVariant() : QVariant(notes));
    const qint64 product = ProductBox->currentData().toList().value(0).toLongLong();
    line.insert(QStringLiteral("ProduceId"), product ? QVariant(product) : QVariant());
    return line;
}

bool TOrderEditFrm::Store()
{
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
    const bool changed = isNew_ || OrderStore::Differs(stored_, edited);
    if (!changed && !FilesView->HasPending())
        return true;
    // The line first, then its files: a failure leaves neither.
    try {
        SqlTransaction transaction(common_);
        if (changed)
            OrderStore::Save(common_, edited, isNew_);
        FilesView->ApplyPending();
        transaction.Commit();
    } catch (const SqlError &error) {
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
        return false;
    }
    line_ = edited;
    stored_ = edited;
    isNew_ = false;
    return true;
}

void TOrderEditFrm::Button1Click()
{
    if (Store())
        accept();
}

void TOrderEditFrm::Button2Click()
{
    reject();
}

void TOrderEditFrm::reject()
{
    FilesView->DropPending();
    QDialog::reject();
}

void TOrderEditFrm::Button3Click()
{
    if (!Store())
        return;
    Inform(QStringLiteral("订单生成成功"));
    const QVariant customer = line_.value(QStringLiteral("LinkManId"));
    const QVariant orderId = line_.value(QStringLiteral("OrderId"));
    NewOrder(customer.toLongLong());
    line_.insert(QStringLiteral("OrderId"), orderId);
    SetEditorValueText(Editors.value(QStringLiteral("OrderId")), orderId.toString());
}

void TOrderEditFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void RegisterOrderEditors()
{
    WindowOpeners::Register(WindowOpeners::Names::NewOrder, [](QWidget *parent, const QVariantMap &arguments) {
        if (!Common)
            return false;
        TOrderEditFrm editor(*Common, parent);
        editor.NewOrder(arguments.value(QStringLiteral("LinkManId")).toLongLong());
        editor.Button3->show();
        return editor.exec() == QDialog::Accepted;
    });
    WindowOpeners::Register(WindowOpeners::Names::EditOrder, [](QWidget *parent, const QVariantMap &arguments) {
        if (!Common)
            return false;
        TOrderEditFrm editor(*Common, parent);
        if (!editor.EditOrder(arguments.value(QStringLiteral("ID")).toString()))
            return false;
        return editor.exec() == QDialog::Accepted;
    });
}
