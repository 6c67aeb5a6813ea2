/*
 * Reads the contacts of a view into plain entries and lays those out as one HTML table in a
 * QTextDocument. ReadContactReport runs two queries over the same filter, first the order totals
 * into a hash, then the contact rows, and joins them in memory by 编号, so no query runs per
 * contact. LayOutContactReport works from the entries alone and needs no database. Text from the
 * contacts passes through Escaped before it enters the markup.
 */
#include "contacts/ContactReport.h"

#include "core/Common.h"
#include "core/CommonFormats.h"

#include <QHash>
#include <QSqlRecord>
#include <QTextDocument>

namespace {

// Labels and columns of the numbers a contact block lists.
const QList<std::pair<QString, QString>> ReportNumbers = {
    {QStringLiteral("手机"), QStringLiteral("移动电话1")},    {QStringLiteral("手机2"), QStringLiteral("移动电话2")},
    {QStringLiteral("电话"), QStringLiteral("固定电话1")},    {QStringLiteral("电话2"), QStringLiteral("固定电话2")},
    {QStringLiteral("传真"), QStringLiteral("传真")},
};

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Two decimals with a point whatever the locale: 1234.5 gives "1234.50".
QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

ContactReportEntry EntryOf(const QSqlRecord &record)
{
    ContactReportEntry entry;
    entry.id = record.value(QStringLiteral("编号")).toInt();
    entry.name = record.value(QStringLiteral("姓名")).toString();
    entry.company = record.value(QStringLiteral("单位")).toString();
    for (const auto &[label, column] : ReportNumbers) {
        const QString number = record.value(column).toString().trimmed();
        if (!number.isEmpty())
            entry.numbers << label + QStringLiteral("：") + number;
    }
    // The postcode follows the address in full-width brackets; a blank one leaves the brackets out
    // too.
    const QString postcode = record.value(QStringLiteral("邮编")).toString().trimmed();
    entry.address = record.value(QStringLiteral("地址")).toString()
        + (postcode.isEmpty() ? QString() : QStringLiteral("（") + postcode + QStringLiteral("）"));
    entry.email = record.value(QStringLiteral("电子邮件地址")).toString();
    return entry;
}

} // namespace

QList<ContactReportEntry> ReadContactReport(TCommon &common, const QString &filter, const QString &order)
{
    QHash<int, ContactOrderTotals> totals;
    // The filter goes inside the subquery and the bracket is closed after it, so it must be empty
    // or a clause that can directly follow "from addrbook".
    QSqlQuery orders = common.ExecSql(
        QStringLiteral("select LinkManId, amount_s, BalInte_s from OrderSum_V "
                       "where LinkManId in (select 编号 from addrbook ")
        + filter + QLatin1Char(')'));
    while (orders.next()) {
        totals.insert(orders.value(0).toInt(), {orders.value(1).toDouble(), orders.value(2).toDouble()});
    }
    QSqlQuery rows = common.PrepareSql(QStringLiteral("select * from addrbook ") + filter + order);
    // Has to be set before the statement runs. The rows are read once from front to back, so Qt
    // need not cache those already passed.
    rows.setForwardOnly(true);
    TCommon::ExecPrepared(rows);
    QList<ContactReportEntry> entries;
    while (rows.next()) {
        ContactReportEntry entry = EntryOf(rows.record());
        // A contact without a totals row keeps orders unset, which prints blank cells; a total of
        // zero prints 0.00.
        if (const auto found = totals.constFind(entry.id); found != totals.constEnd())
            entry.orders = *found;
        entries << entry;
    }
    return entries;
}

void LayOutContactReport(QTextDocument &document, const QList<ContactReportEntry> &entries, const QDateTime &printed)
{
    QString html = QStringLiteral("<h2 align=\"center\">客户资料</h2><p align=\"right\">打印时间：")
        + CommonFormats::DateTimeText(printed) + QStringLiteral("　共") + QString::number(entries.size())
        + QStringLiteral("条</p>");
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th>姓名</th><th>单位</th><th>电话号码</th><th>地址</th><th>电子邮件地址</th>"
                           "<th>订单金额</th><th>积分</th></tr>");
    for (const ContactReportEntry &entry : entries) {
        // The numbers are escaped while still joined by newlines, which escaping leaves alone;
        // break tags put in before it would be printed as text.
        html += QStringLiteral("<tr><td>") + Escaped(entry.name) + QStringLiteral("</td><td>")
            + Escaped(entry.company) + QStringLiteral("</td><td>") + Escaped(entry.numbers.join(QLatin1Char('\n')))
                  .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
            + QStringLiteral("</td><td>") + Escaped(entry.address) + QStringLiteral("</td><td>")
            + Escaped(entry.email) + QStringLiteral("</td><td align=\"right\">")
            + (entry.orders ? Money(entry.orders->amount) : QString()) + QStringLiteral("</td><td align=\"right\">")
            + (entry.orders ? Money(entry.orders->pointsBalance) : QString()) + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    document.setHtml(html);
}
