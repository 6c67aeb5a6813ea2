/*
 * Turns the rows of one order into caption and value rows for printing. Two tables fix which
 * fields appear and in what order: the header fields are read once from the first line, the line
 * fields are repeated for each line. While the lines are written their money is summed, and three
 * totals close the report.
 */
#include "records/OrderReport.h"

#include "core/CommonFormats.h"

#include <QDateTime>

namespace {

// Only a QDateTime gets the common date format; other values use their plain text, so a null
// prints as an empty string.
QString ReportText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    return value.toString();
}

// Both texts are UTF-8 and must be read with fromUtf8, since field names can be Chinese as well.
struct ReportField
{
    const char *name;
    const char *caption;
    // Selects MoneyText over ReportText; only the line fields are printed with regard to it.
    bool money;
};

// The customer once, then each line.
const ReportField OrderHeaderFields[] = {
    {"OrderId", "订单编号", false}, {"姓名", "姓名", false},     {"单位", "单位", false},
    {"手机", "手机", false},        {"电话", "电话", false},     {"会员卡号", "会员卡号", false},
    {"rDate", "日期时间", false},   {"OrderState", "订单状态", false}, {"RecordMan", "操作人", false},
    {"Receiver", "收货人", false},  {"MobileNums", "收货人手机", false}, {"Phone", "收货电话", false},
    {"Address", "地址", false},     {"PostCode", "邮编", false}, {"SendDate", "发货日期", false},
    {"payType", "付款类型", false}, {"payMode", "付款类型", false}, {"InvoiceTitle", "发票开头", false},
    {"InvoiceState", "发票状态", false},
};
const ReportField OrderLineFields[] = {
    {"商品编号", "商品编号", false},  {"商品名称", "商品名称", false},     {"商品条码", "商品条码", false},
    {"Nums", "数量", false},          {"SalePrice", "销售价格", true},     {"discount", "折扣", false},
    {"SettlementPrice", "结算单价", true}, {"Amount", "总金额", true},   {"OtherFee", "其它费用", true},
    {"InteScm", "积分方案", false},   {"IntePol", "积分策略", false},      {"InteTranPol", "累计积分转换策略", false},
    {"Inte", "积分", false},          {"TranInte", "已转换积分", false},   {"BalInte", "剩余积分", false},
    {"Nt", "备注", false},
};

} // namespace

RecordReport OrderReport(const QList<QVariantMap> &lines)
{
    RecordReport report;
    // An empty list yields an empty map instead of an out-of-range access; the report then has
    // blank header values and zero totals.
    const QVariantMap first = lines.value(0);
    report.title = QStringLiteral("订单 ") + first.value(QStringLiteral("OrderId")).toString();
    for (const ReportField &field : OrderHeaderFields)
        report.rows << ReportRow{QString::fromUtf8(field.caption), ReportText(first.value(QString::fromUtf8(field.name)))};
    // Sums are kept as whole money units in 64-bit integers, so adding many lines brings in no
    // floating-point error.
    qint64 amount = 0;
    qint64 otherFee = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QVariantMap &line = lines.at(i);
        report.rows << ReportRow{QStringLiteral("第%1项").arg(i + 1), QString(), false, true};
        for (const ReportField &field : OrderLineFields) {
            const QVariant value = line.value(QString::fromUtf8(field.name));
            report.rows << ReportRow{QString::fromUtf8(field.caption),
                                     field.money ? CommonFormats::MoneyText(value) : ReportText(value)};
        }
        amount += CommonFormats::MoneyUnits(line.value(QStringLiteral("Amount")));
        otherFee += CommonFormats::MoneyUnits(line.value(QStringLiteral("OtherFee")));
    }
    // Two lines with amounts 10 and 20, the first with another fee of 5, give the totals 30, 5 and
    // 35.
    report.rows << ReportRow{QStringLiteral("总金额合计"), CommonFormats::MoneyText(amount)}
                << ReportRow{QStringLiteral("其它费用合计"), CommonFormats::MoneyText(otherFee)}
                << ReportRow{QStringLiteral("应付合计"), CommonFormats::MoneyText(amount + otherFee)};
    return report;
}
