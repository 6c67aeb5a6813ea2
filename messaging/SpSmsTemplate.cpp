/*
 * Builds the SMS texts and the queries for the rows behind them. A label table ties each label to
 * a column; LabelsOf gives the list that a template is filled by, and ColumnOfLabel leads back to
 * the column to read. The query functions only put SQL text together and run nothing.
 * GenerateMessages joins the parts: for each row it asks valueOf for the number, then lets
 * FillTemplate ask for the values the template uses. Apart from the two constant tables no state
 * is kept between calls.
 */
#include "messaging/SpSmsTemplate.h"

#include "core/CommonFormats.h"
#include "core/NumberCheck.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "core/Stringex.h"
#include "db/PinyinInitials.h"

#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

namespace SpSms {

namespace {

// For columns whose name is already the label, so that ColumnOfLabel gives the same word back.
LabelTable SameNames(const QStringList &names)
{
    LabelTable table;
    for (const QString &name : names)
        table.append({name, name});
    return table;
}

} // namespace

const LabelTable &OrderLabels()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const LabelTable table = [] {
        LabelTable t = SameNames({QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("手机")});
        // The customer's telephone gets a label of its own, since 收货电话 further down is read from
        // another column, Phone.
        t.append({QStringLiteral("客户电话"), QStringLiteral("电话")});
        t += SameNames({QStringLiteral("会员卡号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                        QStringLiteral("商品条码")});
        // The order matters: ColumnOfLabel stops at the first match, so 付款类型 reads payType, and
        // FillTemplate works through the labels in this order.
        t += LabelTable{
            {QStringLiteral("日期时间"), QStringLiteral("rDate")},
            {QStringLiteral("销售价格"), QStringLiteral("SalePrice")},
            {QStringLiteral("折扣"), QStringLiteral("discount")},
            {QStringLiteral("结算单价"), QStringLiteral("SettlementPrice")},
            {QStringLiteral("总金额"), QStringLiteral("Amount")},
            {QStringLiteral("其它费用"), QStringLiteral("OtherFee")},
            {QStringLiteral("数量"), QStringLiteral("Nums")},
            {QStringLiteral("付款类型"), QStringLiteral("payType")},
            {QStringLiteral("付款类型"), QStringLiteral("payMode")},
            {QStringLiteral("发票开头"), QStringLiteral("InvoiceTitle")},
            {QStringLiteral("发票状态"), QStringLiteral("InvoiceState")},
            {QStringLiteral("操作人"), QStringLiteral("RecordMan")},
            {QStringLiteral("发货日期"), QStringLiteral("SendDate")},
            {QStringLiteral("收货人手机"), QStringLiteral("MobileNums")},
            {QStringLiteral("收货电话"), QStringLiteral("Phone")},
            {QStringLiteral("收货人"), QStringLiteral("Receiver")},
            {QStringLiteral("地址"), QStringLiteral("Address")},
            {QStringLiteral("邮编"), QStringLiteral("PostCode")},
            {QStringLiteral("备注"), QStringLiteral("Nt")},
            {QStringLiteral("订单状态"), QStringLiteral("OrderState")},
            {QStringLiteral("积分方案"), QStringLiteral("InteScm")},
            {QStringLiteral("积分策略"), QStringLiteral("IntePol")},
            {QStringLiteral("累计积分转换策略"), QStringLiteral("InteTranPol")},
            {QStringLiteral("积分"), QStringLiteral("Inte")},
            {QStringLiteral("已转换积分"), QStringLiteral("TranInte")},
            {QStringLiteral("剩余积分"), QStringLiteral("BalInte")},
        };
        return t;
    }();
    return table;
}

const LabelTable &WorkLabels()
{
    static const LabelTable table = [] {
        // The one label here that differs from its column; all the others are column names as they
        // stand in the comma list, which must therefore hold no spaces around the commas.
        LabelTable t{{QStringLiteral("工单编号"), QStringLiteral("WorkId")}};
        t += SameNames(QStringLiteral("工单类型,姓名,单位,手机,电话,地址,商品编号,商品名称,商品条码,客户需求,呈报价格,"
                                      "报价时间,商品或服务名称,客户反应,销售人员,员工工号,回访时间,客户意向,成交可能,"
                                      "签单时间,成交焦点,服务方式,服务开始日期,客户约定日期,计划完成日期,实际完成日期,"
                                      "客户服务分类,客户来源,工单状态,事件判断,领导意见,CreateDate")
                           .split(QLatin1Char(',')));
        return t;
    }();
    return table;
}

LabelTable ContactLabels(const QSqlRecord &record)
{
    static const QSet<QString> left{QStringLiteral("附件"), QStringLiteral("Color"), QStringLiteral("分组编号"),
                                    QStringLiteral("号码类型编号"), NamePinyinColumn};
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // The owner column is matched in any letter case, the names in the set only exactly as
        // written there.
        if (name.compare(QLatin1String("userid"), Qt::CaseInsensitive) != 0 && !left.contains(name))
            names << name;
    }
    return SameNames(names);
}

QStringList LabelsOf(const LabelTable &table)
{
    QStringList labels;
    for (const LabelColumn &entry : table)
        labels << entry.label;
    return labels;
}

// The comparison is exact, letter case included. The fallback lets a plain column name pass as a
// label: 电话 has no entry in OrderLabels and comes back as 电话.
QString ColumnOfLabel(const LabelTable &table, const QString &label)
{
    for (const LabelColumn &entry : table)
        if (entry.label == label)
            return entry.column;
    return label;
}

// 姓名 becomes <%姓名%>. Templates must hold exactly this form; with a space inside the marks the text
// is not found and stays as typed.
QString Placeholder(const QString &label)
{
    return QStringLiteral("<%") + label + QStringLiteral("%>");
}

QString FillTemplate(const QString &templateText, const QStringList &labels,
                     const std::function<QString(const QString &label)> &valueOf)
{
    QString text = templateText;
    // The test looks at the text as filled so far, not at the template, and valueOf is called only
    // for labels found in it. A placeholder whose label is not in the list stays in the message.
    for (const QString &label : labels)
        if (text.contains(Placeholder(label)))
            text = ReplaceAllText(text, Placeholder(label), valueOf(label));
    return text;
}

QString SheetNumberLabel(const QStringList &labels)
{
    // The order in the braces is the priority, not the order of the sheet's columns.
    for (const char *name : {"号码", "手机号码"})
        if (labels.contains(QString::fromUtf8(name)))
            return QString::fromUtf8(name);
    // value(0) gives an empty text for a sheet without columns, where at(0) would be out of range.
    return labels.value(0);
}

QString PreferredNumberLabel(const QStringList &labels, const QString &current)
{
    for (const char *name : {"手机", "移动电话", "移动电话1"})
        if (labels.contains(QString::fromUtf8(name)))
            return QString::fromUtf8(name);
    // Returned unchecked: current may be a label that the new list does not hold.
    return current;
}

QString GroupPickerSql(const SqlDialect &dialect, bool isAdmin, const QStringList &visibleUsers)
{
    const QString order = QStringLiteral(" order by [父级分组编号],[编号]");
    if (!isAdmin)
        return QStringLiteral("select * from addrbookgroup where userid in (") + visibleUsers.join(QLatin1Char(','))
               + QStringLiteral(") or userid='' or userid is null or 父级分组编号=0") + order;
    // A group whose userid matches no user keeps its plain name. Otherwise the owner follows in
    // brackets: group 客户 of the user Sales shows as "客户 [Sales]".
    const QString caption = QStringLiteral("case when b.userid is null then a.分组名称 else ")
                            + dialect.Concat({QStringLiteral("a.分组名称"), QStringLiteral("' ['"), QStringLiteral("b.UserName"),
                                              QStringLiteral("']'")})
                            + QStringLiteral(" end");
    // The left join keeps the groups without a matching user; an inner join would drop them from
    // the picker.
    return QStringLiteral("select a.userid,a.编号,") + dialect.SelectAlias(QStringLiteral("分组名称"), caption)
           + QStringLiteral(",a.父级分组编号 from addrbookgroup a left join userInfo b on a.userid=b.userid")
           + QStringLiteral(" order by a.[父级分组编号],a.[编号]");
}

// Walks the tree level by level: each group taken from the queue adds its direct children to both
// lists. With 2 and 3 under 1, and 4 under 2, selecting 1 gives "1,2,3,4". The order of the groups
// in the list does not matter for completeness, as the whole list is searched for each head.
QString GroupIdList(const QList<GroupNode> &groups, int selectedId)
{
    // Group 0 gives no ids, which ContactGroupRowsSql turns into a query without hits.
    if (selectedId == 0)
        return QString();
    QStringList ids{QString::number(selectedId)};
    QList<int> queue{selectedId};
    // Starts with the selected group, so that a cycle leading back to it does not add it a second
    // time.
    QSet<int> queued{selectedId};
    while (!queue.isEmpty()) {
        const int head = queue.takeFirst();
        for (const GroupNode &group : groups) {
            // A damaged table with a cycle must not loop forever.
            if (group.parentId == head && !queued.contains(group.id)) {
                ids << QString::number(group.id);
                queue << group.id;
                queued.insert(group.id);
            }
        }
    }
    return ids.join(QLatin1Char(','));
}

// contactWhere must bring its own "where", because " and " follows it directly. It must also
// bracket an "or" at its top level: "and" binds tighter, so 选择=1 would otherwise limit only the
// last part.
QString ContactRowsSql(const QString &contactWhere)
{
    return QStringLiteral("select * from addrbook ") + contactWhere + QStringLiteral(" and ") + QStringLiteral(" 选择=1 ");
}

QString ContactGroupRowsSql(const QString &groupIdList, bool isAdmin, const QStringList &visibleUsers)
{
    // An empty list (no group chosen) lists nothing rather than failing on "in ()".
    QString sql = QStringLiteral("select * from addrbook where 分组编号 in (")
                  + (groupIdList.isEmpty() ? QStringLiteral("-1") : groupIdList) + QStringLiteral(")");
    // The outer brackets keep the "or" parts inside the group condition; without them ownerless
    // contacts of other groups would be listed too.
    if (!isAdmin)
        sql += QStringLiteral(" and (userid in (") + visibleUsers.join(QLatin1Char(','))
               + QStringLiteral(") or userid='' or userid is null)");
    return sql;
}

namespace {

// Starts with " and ", so it can only follow an existing condition. Rows without an owner pass for
// every owner.
QString OwnerCondition(const QString &owner)
{
    return QStringLiteral(" and (userId='' or userId is null or userId=") + SqlLiteral::Text(owner) + QStringLiteral(")");
}

} // namespace

// A given owner takes precedence, even for the administrator, and lets ownerless rows through.
// Without one, other users get only the rows of ordersUsers, ownerless rows left out, and the
// administrator gets every row of the id list.
QString OrderRowsSql(const QString &recordIdList, const QString &owner, bool isAdmin, const QStringList &ordersUsers)
{
    QString sql = QStringLiteral("select * from orders_v where ") + QStringLiteral(" ID in(") + recordIdList
                  + QStringLiteral(") ");
    if (!owner.isEmpty())
        sql += OwnerCondition(owner);
    else if (!isAdmin)
        sql += QStringLiteral(" and userId in(") + ordersUsers.join(QLatin1Char(',')) + QStringLiteral(")");
    return sql;
}

QString WorkRowsSql(const QString &recordIdList, const QString &owner)
{
    QString sql = QStringLiteral("select * from workList_v where ") + QStringLiteral(" ID in(") + recordIdList
                  + QStringLiteral(") ");
    // With an empty owner the id list alone picks the rows.
    if (!owner.isEmpty())
        sql += OwnerCondition(owner);
    return sql;
}

// The result can be shorter than rowCount, so a position in it is not a row number. Two rows with
// the same number give two messages; nothing is merged here.
QList<Message> GenerateMessages(const QString &templateText, const QStringList &labels, const QString &numberLabel,
                                int rowCount, const std::function<QString(int row, const QString &label)> &valueOf)
{
    QList<Message> messages;
    for (int row = 0; row < rowCount; ++row) {
        // Tested again after the conversion, so that a row whose number has no accepted form is
        // dropped before its template is filled.
        const QString number = TypedNumberForm(valueOf(row, numberLabel), IsPhoneNumber);
        if (!IsPhoneNumber(number))
            continue;
        messages.append({number, FillTemplate(templateText, labels,
                                              [&](const QString &label) { return valueOf(row, label); })});
    }
    return messages;
}

QString ValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Only dates and times of day with a date need the program's format; numbers and texts go
    // through QVariant's own conversion.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return CommonFormats::DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return CommonFormats::DateText(value.toDate());
    default:
        return value.toString();
    }
}

} // namespace SpSms
