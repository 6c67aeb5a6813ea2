/*
 * Builds the SQL behind the tabs of a contact's history, along with a few display texts and delete
 * statements. Calls, messages, mail, fax and voice are matched by number or address through
 * NumberMatchSql, which takes the fixed parts of its statement from a table. Orders, work orders
 * and memos are matched by the contact's key through IdMatchSql. Both narrow the rows for a viewer
 * who is not an administrator. Nothing is run here; the functions only return text.
 */
#include "contacts/HistoryConditions.h"

#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"

namespace {

struct NumberMatchedTab
{
    HistoryTab tab;
    QString matchTerm;
    QString firstLine;
    QString subSelect; // second line up to the condition
    QString order;
    bool ownRowsWithinCondition; // the user restriction also joins the condition
};

const NumberMatchedTab &NumberTabOf(HistoryTab tab)
{
    // Each subSelect opens one parenthesis that NumberMatchSql closes after the condition, so a
    // new entry has to do the same. The table is static because references to its entries are
    // returned.
    static const NumberMatchedTab tabs[] = {
        {HistoryTab::Calls, QStringLiteral("CallId="), QStringLiteral("select * from CallLog"),
         QStringLiteral(" where  ("), QStringLiteral("[id] DESC"), false},
        {HistoryTab::Sms, QStringLiteral("手机号码="), QStringLiteral("select * from smssendlog"),
         QStringLiteral(" where 编号 in(select 短信编号 from SendLogNumbers where "), QStringLiteral("编号 DESC"), true},
        {HistoryTab::Mail, QStringLiteral("Email="), QStringLiteral("select * from EmailSendLog"),
         QStringLiteral(" where [ID] in(select [邮件编号] from EmailSendLogAddr where "), QStringLiteral("[id] DESC"),
         true},
        {HistoryTab::Fax, QStringLiteral("传真号码="), QStringLiteral("select * from faxsendlog"),
         QStringLiteral(" where [ID] in(select [ID] from FaxSendLogNumbers where "), QStringLiteral("[id] DESC"), true},
        {HistoryTab::Voice, QStringLiteral("电话号码="), QStringLiteral("select * from voicesendlog"),
         QStringLiteral(" where [ID] in(select [ID] from voiceSendLogNumbers where "), QStringLiteral("[id] DESC"),
         true},
    };
    for (const NumberMatchedTab &entry : tabs) {
        if (entry.tab == tab)
            return entry;
    }
    // Reached only for a tab without an entry; NumberMatchCondition turns such tabs away before it
    // asks.
    return tabs[0];
}

QStringList SourceValues(HistoryTab tab, const HistoryContact &contact)
{
    switch (tab) {
    case HistoryTab::Calls:
    case HistoryTab::Voice:
        return {contact.mobile1, contact.mobile2, contact.phone1, contact.phone2};
    case HistoryTab::Sms:
        return {contact.mobile1, contact.mobile2};
    case HistoryTab::Mail:
        return {contact.email};
    case HistoryTab::Fax:
        return {contact.fax};
    default:
        return {};
    }
}

// The tabs of a call window that list what went to or came from the call's number itself.
bool TakesCallNumber(HistoryTab tab)
{
    return tab == HistoryTab::Calls || tab == HistoryTab::Sms || tab == HistoryTab::Fax;
}

QString OwnRows(const HistoryViewer &viewer)
{
    return QStringLiteral(" userid=") + SqlLiteral::Text(viewer.userId);
}

} // namespace

bool IsNumberMatchedTab(HistoryTab tab)
{
    return tab == HistoryTab::Calls || tab == HistoryTab::Sms || tab == HistoryTab::Mail || tab == HistoryTab::Fax
        || tab == HistoryTab::Voice;
}

// Joins one term per filled value with "or", the call's number first. For the Sms tab, a call from
// 555 and a contact with only mobile1 set to 138 give two terms, 555 and then 138. A number that
// occurs twice gives two equal terms, which does not change the rows found. The result is empty
// when no value is filled or the tab is not matched by number.
QString NumberMatchCondition(HistoryTab tab, const HistoryContact &contact, const std::optional<HistoryCall> &call)
{
    if (!IsNumberMatchedTab(tab))
        return {};
    const QString &term = NumberTabOf(tab).matchTerm;
    QStringList values = SourceValues(tab, contact);
    // Trimming serves only to detect a blank number; the value itself goes in as it came.
    if (call && !call->number.trimmed().isEmpty() && TakesCallNumber(tab))
        values.prepend(call->number);
    QString condition;
    for (const QString &value : values) {
        if (value.isEmpty())
            continue;
        if (!condition.isEmpty())
            condition += QStringLiteral(" or ");
        condition += term + SqlLiteral::Text(value);
    }
    return condition;
}

std::optional<QString> NumberMatchSql(HistoryTab tab, const HistoryContact &contact, const HistoryViewer &viewer,
                                      const std::optional<HistoryCall> &call)
{
    QString condition = NumberMatchCondition(tab, contact, call);
    // Without a value to match there is no statement at all, since an empty condition would leave
    // empty parentheses in the SQL.
    if (condition.isEmpty())
        return std::nullopt;
    const NumberMatchedTab &entry = NumberTabOf(tab);
    // "and" binds tighter than "or", so without the parentheses the user restriction would apply
    // to the last number only.
    if (entry.ownRowsWithinCondition && !viewer.isAdmin)
        condition = QStringLiteral("(") + condition + QStringLiteral(") and ") + OwnRows(viewer);
    QString sql = entry.firstLine + QLatin1Char('\n') + entry.subSelect + condition + QStringLiteral(" )");
    // Restricts the rows of the outer table, in addition to the restriction inside the sub-select.
    // For Calls, which has no sub-select, this is the only one.
    if (!viewer.isAdmin)
        sql += QStringLiteral("\n and userId=") + SqlLiteral::Text(viewer.userId);
    // Sorted in the statement: a shared query may not be wrapped for a sort of the reader.
    const QString order = call && tab == HistoryTab::Calls ? QStringLiteral("[StartTime] DESC") : entry.order;
    return sql + QStringLiteral("\norder by ") + order;
}

QString IdMatchSql(HistoryTab tab, int contactId, const HistoryViewer &viewer, const SqlDialect &dialect)
{
    const QString id = SqlLiteral::Number(qint64(contactId));
    QString sql;
    QStringList visible;
    switch (tab) {
    case HistoryTab::Orders:
        sql = QStringLiteral("select * from Orders_v where LinkManId=") + id;
        visible = viewer.ordersUsers;
        break;
    case HistoryTab::WorkOrders:
        sql = QStringLiteral("select * from WorkList_v where LinkManId=") + id;
        visible = viewer.workListUsers;
        break;
    case HistoryTab::Memos:
        // LinkManIds holds keys separated by commas, and the added outer commas let the first and
        // last key match like the others. "3,12" becomes ",3,12,", which contains ",12," for
        // contact 12 but neither ",1," nor ",2,".
        sql = QStringLiteral("select * from Remind where ")
            + dialect.Concat({QStringLiteral("','"), QStringLiteral("(LinkManIds)"), QStringLiteral("','")})
            + QStringLiteral(" like '%,") + id + QStringLiteral(",%'");
        visible = viewer.remindUsers;
        break;
    default:
        return {};
    }
    // The user ids are joined as they are, so each element must already be written as an SQL
    // value.
    if (!viewer.isAdmin)
        sql += QStringLiteral(" and userId in(") + visible.join(QLatin1Char(',')) + QStringLiteral(")");
    return sql;
}

// Kept apart from IdMatchSql, whose statements carry no order. Memos and the tabs matched by
// number get an empty line here.
QString DefaultOrderLine(HistoryTab tab)
{
    if (tab == HistoryTab::Orders)
        return QStringLiteral("order by [rDate] DESC");
    if (tab == HistoryTab::WorkOrders)
        return QStringLiteral("order by [WorkId] DESC");
    return {};
}

QString HistoryCountText(int count, bool fullWidth)
{
    return (fullWidth ? QStringLiteral("（共") : QStringLiteral("(共")) + QString::number(count)
        + (fullWidth ? QStringLiteral("条）") : QStringLiteral("条)"));
}

// Gives 45 as "45秒", 60 as "1分0秒" and 125 as "2分5秒". Hours are not split off, so 3600 becomes
// "60分0秒". Text that is empty, already contains "秒" or is not a whole number comes back unchanged.
QString CallDurationText(const QString &seconds)
{
    if (seconds.isEmpty() || seconds.contains(QStringLiteral("秒")))
        return seconds;
    bool ok = false;
    const qint64 n = seconds.trimmed().toLongLong(&ok);
    if (!ok)
        return seconds;
    if (n < 60)
        return QString::number(n) + QStringLiteral("秒");
    return QString::number(n / 60) + QStringLiteral("分") + QString::number(n % 60) + QStringLiteral("秒");
}

namespace {

// Returns two statements, the records first and their files second. Both select by the same id
// list and neither looks into the other table, so the file rows are still found once the records
// are gone.
QStringList DeleteWithFilesSql(const QString &table, const QString &fileTable, const QString &fileKey,
                               const QStringList &ids)
{
    const QString list = SqlLiteral::TextList(ids);
    return {QStringLiteral("delete from ") + table + QStringLiteral(" where [ID] in(") + list + QStringLiteral(")"),
            QStringLiteral("delete from ") + fileTable + QStringLiteral(" where [") + fileKey + QStringLiteral("] in(")
                + list + QStringLiteral(")")};
}

} // namespace

QStringList DeleteOrdersSql(const QStringList &orderIds)
{
    return DeleteWithFilesSql(QStringLiteral("Orders"), QStringLiteral("OrderFile"), QStringLiteral("OrderId"), orderIds);
}

QStringList DeleteWorkOrdersSql(const QStringList &workIds)
{
    return DeleteWithFilesSql(QStringLiteral("WorkList"), QStringLiteral("WorkFile"), QStringLiteral("WorkId"), workIds);
}
