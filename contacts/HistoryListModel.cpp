/*
 * Presents the SQL result of one history tab as a fixed set of titled columns. The tab's column
 * table decides order, titles and widths, and the fields are looked up by name in the source's
 * record, so the statement may return them in any order. That lookup is repeated on every source
 * reset, because a new query can move or drop fields. Displayed text goes through one formatting
 * function chosen by tab and field name, while nearly everything else a view asks of a cell comes
 * from the source.
 */
#include "contacts/HistoryListModel.h"

#include "core/CommonFormats.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Builds columns from "field=title" entries, split at the first "=": "OrderId=订单编号" gives field
// OrderId with title 订单编号. An entry without "=" such as "姓名" serves as both field and title.
// Widths stay 0, so the view decides them.
QList<HistoryColumn> Titled(const QStringList &pairs)
{
    QList<HistoryColumn> columns;
    for (const QString &pair : pairs) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        columns.append(at < 0 ? HistoryColumn{pair, pair} : HistoryColumn{pair.left(at), pair.mid(at + 1)});
    }
    return columns;
}

// A time may arrive as text or as a date type, depending on how the column is stored, so text is
// parsed and the rest converted. Callers must check isValid().
QDateTime DateTimeValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return CommonFormats::ParseDateTime(value.toString());
    return value.toDateTime();
}

// The tab is part of the test because field names are only meaningful within their own dataset;
// "Amount" on a tab other than the orders is not formatted as money.
bool IsMoneyField(HistoryTab tab, const QString &field)
{
    static const QStringList orderMoney{QStringLiteral("SalePrice"), QStringLiteral("SettlementPrice"),
                                        QStringLiteral("OtherFee"), QStringLiteral("Amount")};
    return (tab == HistoryTab::Orders && orderMoney.contains(field))
        || (tab == HistoryTab::WorkOrders && field == QStringLiteral("呈报价格"));
}

} // namespace

// The position in this list is the model's column number, used both for the titles and for the
// source mapping. Each field must match a column name of the tab's statement, or its cells stay
// empty.
QList<HistoryColumn> HistoryColumnsOf(HistoryTab tab)
{
    switch (tab) {
    case HistoryTab::Calls:
        return {{QStringLiteral("CallType"), QStringLiteral("呼叫类型")},
                {QStringLiteral("StartTime"), QStringLiteral("呼叫时间"), 125},
                {QStringLiteral("TimeLen"), QStringLiteral("通话时长"), 80},
                {QStringLiteral("NT"), QStringLiteral("备注"), 125}};
    case HistoryTab::Sms:
        return {{QStringLiteral("短信内容"), QStringLiteral("短信内容"), 636},
                {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 110}};
    case HistoryTab::Orders:
        // payMode and payType share the title 付款类型, so a column has to be identified by its field,
        // not by its title.
        return Titled({
            QStringLiteral("OrderId=订单编号"), QStringLiteral("姓名"), QStringLiteral("会员卡号"),
            QStringLiteral("商品名称"), QStringLiteral("rDate=日期时间"), QStringLiteral("SalePrice=销售价格"),
            QStringLiteral("SettlementPrice=结算单价"), QStringLiteral("OtherFee=其它费用"),
            QStringLiteral("payMode=付款类型"), QStringLiteral("discount=折扣"), QStringLiteral("InvoiceState=发票状态"),
            QStringLiteral("OrderState=订单状态"), QStringLiteral("Nums=数量"), QStringLiteral("Amount=总金额"),
            QStringLiteral("payType=付款类型"), QStringLiteral("InvoiceTitle=发票开头"),
            QStringLiteral("RecordMan=操作人"), QStringLiteral("SendDate=发货日期"), QStringLiteral("Phone=收货电话"),
            QStringLiteral("MobileNums=收货人手机"), QStringLiteral("Receiver=收货人"), QStringLiteral("Address=地址"),
            QStringLiteral("PostCode=邮编"), QStringLiteral("BalInte=剩余积分"), QStringLiteral("TranInte=已转换积分"),
            QStringLiteral("Inte=积分"), QStringLiteral("InteTranPol=累计积分转换策略"),
            QStringLiteral("IntePol=积分策略"), QStringLiteral("InteScm=积分方案"), QStringLiteral("Nt=备注"),
            QStringLiteral("UserId=所属用户"),
        });
    case HistoryTab::Memos:
        return {{QStringLiteral("提醒标题"), QStringLiteral("提醒标题"), 250},
                {QStringLiteral("提醒内容"), QStringLiteral("提醒内容")}};
    case HistoryTab::Mail:
        return {{QStringLiteral("标题"), QStringLiteral("标题"), 200},
                {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 140}};
    case HistoryTab::Fax:
        return {{QStringLiteral("标题"), QStringLiteral("标题"), 150},
                {QStringLiteral("简要内容"), QStringLiteral("简要内容"), 300},
                {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 120}};
    case HistoryTab::Voice:
        return {{QStringLiteral("语音标题"), QStringLiteral("语音标题"), 201},
                {QStringLiteral("文本内容"), QStringLiteral("文本内容"), 400},
                {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 120}};
    case HistoryTab::WorkOrders:
        return Titled({
            QStringLiteral("WorkId=工单编号"), QStringLiteral("工单类型"), QStringLiteral("商品编号"),
            QStringLiteral("商品名称"), QStringLiteral("商品条码"), QStringLiteral("客户需求"), QStringLiteral("呈报价格"),
            QStringLiteral("报价时间"), QStringLiteral("商品或服务名称"), QStringLiteral("客户反应"),
            QStringLiteral("销售人员"), QStringLiteral("员工工号"), QStringLiteral("回访时间"), QStringLiteral("客户意向"),
            QStringLiteral("成交可能"), QStringLiteral("签单时间"), QStringLiteral("成交焦点"), QStringLiteral("服务方式"),
            QStringLiteral("服务开始日期"), QStringLiteral("客户约定日期"), QStringLiteral("计划完成日期"),
            QStringLiteral("实际完成日期"), QStringLiteral("客户服务分类"), QStringLiteral("客户来源"),
            QStringLiteral("工单状态"), QStringLiteral("事件判断"), QStringLiteral("领导意见"),
            QStringLiteral("CreateDate=工单生成时间"),
        });
    // No column table here: the attachment tab ends up with the empty list below.
    case HistoryTab::Attachments:
        break;
    }
    return {};
}

// The special cases come first and the checks by value type last, so a field with its own format
// never falls through to the general date or text form.
QString HistoryCellText(HistoryTab tab, const QString &field, const QVariant &value)
{
    if (tab == HistoryTab::Calls && field == QLatin1String("CallType")) {
        // A typed null, as SQL drivers deliver it, can convert to "0"; returning early keeps the
        // cell blank.
        if (value.isNull())
            return {};
        const int type = value.toInt();
        // 1 gives 呼入 and 2 gives 呼出; another value, say 3, is shown as stored.
        return type == 1 ? QStringLiteral("呼入") : type == 2 ? QStringLiteral("呼出") : value.toString();
    }
    if (tab == HistoryTab::Calls && field == QLatin1String("TimeLen"))
        return CallDurationText(value.toString());
    if (tab == HistoryTab::Sms && field == QStringLiteral("发送时间")) {
        const QDateTime time = DateTimeValue(value);
        // 5 March 2024, 14:07:09 shows as "24-03-05 14:07:09". A value that is no valid time keeps
        // its stored text instead of going blank.
        return time.isValid() ? time.toString(QStringLiteral("yy-MM-dd hh:mm:ss")) : value.toString();
    }
    if (IsMoneyField(tab, field))
        return CommonFormats::MoneyText(value);
    // Decided by the value's type, so date columns of every tab share one format; a date stored as
    // text passes on unchanged.
    if (value.metaType().id() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    return value.toString();
}

HistoryListModel::HistoryListModel(HistoryTab tab, QObject *parent)
    : ColumnPickModel(parent), tab_(tab), columns_(HistoryColumnsOf(tab))
{
    // No source is set yet, so each column is mapped to -1 for now.
    MapColumns();
}

// Swaps the source inside one reset, so views never see the new source with the old column map. A
// null source is allowed and leaves each column unmapped.
void HistoryListModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Must run before the base class takes the new source, while sourceModel() still returns the
    // old one. Otherwise the old source would go on resetting this model, and setting the same
    // source twice would double each connection.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    ColumnPickModel::setSourceModel(source);
    if (source) {
        // A reset of the source becomes a reset of this model: it opens here and closes in the
        // next handler, after the columns are mapped again. Views read the model once the reset
        // ends, so the map has to be ready by then.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &HistoryListModel::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            MapColumns();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
        // QSqlQueryModel can fetch a long result in portions, each announced as inserted rows;
        // they are passed on as a layout change so that views lay themselves out again.
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { emit layoutChanged(); });
    }
    MapColumns();
    endResetModel();
}

// Looks up each shown field in the source's record. For the calls tab and a source with the fields
// Id, StartTime, CallType the map becomes 2, 1, -1, -1.
void HistoryListModel::MapColumns()
{
    // -1 for a field the source lacks: its cells stay empty.
    const auto *sql = qobject_cast<const QSqlQueryModel *>(sourceModel());
    // Only a QSqlQueryModel can give a record; with another source, or none, the record is empty
    // and each lookup yields -1.
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    QVector<int> sourceColumns;
    for (const HistoryColumn &column : columns_)
        sourceColumns.append(record.indexOf(column.field));
    SetSourceColumns(std::move(sourceColumns));
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    // The map has one entry per entry of columns_, in the same order, which is why index.column()
    // can index columns_ below once the source index is valid.
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return HistoryCellText(tab_, columns_.at(index.column()).field, source.data(Qt::DisplayRole));
    if (role == Qt::TextAlignmentRole && tab_ == HistoryTab::Calls && columns_.at(index.column()).field == QLatin1String("CallType"))
        return int(Qt::AlignCenter);
    return source.data(role);
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check protects at(), which must not be given an index outside the list.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).title;
    return ColumnPickModel::headerData(section, orientation, role);
}

Qt::ItemFlags HistoryListModel::flags(const QModelIndex &index) const
{
    // Flags are fixed here instead of taken from the source, so cells stay read-only even over an
    // editable one.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
