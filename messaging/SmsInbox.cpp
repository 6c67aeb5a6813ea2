/*
 * Builds the conditions and updates for the received SMS, follows the number of ticked rows, and
 * gathers reply numbers or a CSV file from those rows. BuildWhereClause joins the user and search
 * conditions into a clause that is either empty or begins with " where ". MassTickSql,
 * ReplyNumbers and ExportTickedCsv take such a clause and append it or extend it with " and ", so
 * a bare condition would break their statements. CounterAfter is the arithmetic partner of
 * MassTickSql and asks the database nothing.
 */
#include "messaging/SmsInbox.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"

#include <QSqlField>
#include <QSqlRecord>

#include <stdexcept>

namespace SmsInbox {

namespace {

const QStringList NotExported{QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("状态"),
                              QStringLiteral("UserId")};
// The embedded database stores datetimes as text; these columns are dates whatever the driver says.
const QStringList DateColumns{QStringLiteral("发送时间")};

bool IsExported(const QString &name)
{
    // Ignores case, as the same column is written both UserId and userId.
    return !NotExported.contains(name, Qt::CaseInsensitive);
}

// Text that does not parse as a date is exported as it stands rather than lost.
QString DateCell(const QVariant &value)
{
    const QDateTime dateTime = value.metaType().id() == QMetaType::QDateTime
                                   ? value.toDateTime()
                                   : CommonFormats::ParseDateTime(value.toString());
    if (!dateTime.isValid())
        return value.toString();
    const QString date = CommonFormats::DateText(dateTime.date());
    // 1899-12-30 is day zero of the OLE date count, the date a time-only value carries, so only
    // the time is written.
    return date == QLatin1String("1899-12-30") ? CommonFormats::TimeText(dateTime.time()) : date;
}

// Takes the name and type from field and the content from value. Numbers, dates and flags go out
// bare; text is quoted, so that a comma or line break inside it stays in its cell. Null and empty
// text both give an empty cell.
QString CsvCell(const QSqlField &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    if (DateColumns.contains(field.name(), Qt::CaseInsensitive))
        return DateCell(value);
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DateCell(value);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    // Quotes inside the text are doubled, or the line would not read back.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString UserCondition(const QString &userId)
{
    return QStringLiteral(" userId=") + SqlLiteral::Text(userId);
}

// Each condition gets its own brackets, so that an "or" in the search cannot reach past the user
// condition. Empty conditions drop out; with both empty the result is empty and selects every row.
QString BuildWhereClause(const QString &userCondition, const QString &searchCondition)
{
    QStringList parts;
    for (const QString &condition : {userCondition, searchCondition})
        if (!condition.isEmpty())
            parts << QStringLiteral(" (") + condition + QStringLiteral(") ");
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

QString TickedCondition(const QString &whereClause)
{
    return whereClause.isEmpty() ? QStringLiteral(" where 选择=1") : whereClause + QStringLiteral(" and 选择=1");
}

QString MassTickSql(const SqlDialect &dialect, TickChange change, const QString &whereClause)
{
    QString value;
    switch (change) {
    case TickChange::All:
        value = QStringLiteral("1");
        break;
    case TickChange::None:
        value = QStringLiteral("0");
        break;
    case TickChange::Invert:
        // The expression for flipping a flag is left to the dialect.
        value = dialect.ToggleBit(QStringLiteral("选择"));
        break;
    }
    return QStringLiteral("Update SMSReceive Set 选择 = ") + value + whereClause;
}

// Inverting with 3 of 10 rows ticked leaves 10 - 3 = 7. This holds only if rowCount covers the
// same rows as the update and previous was right.
int CounterAfter(TickChange change, int rowCount, int previous)
{
    switch (change) {
    case TickChange::All:
        return rowCount;
    case TickChange::None:
        return 0;
    case TickChange::Invert:
        return rowCount - previous;
    }
    return previous;
}

// An op other than '+' or '-' sets the counter to n.
int AdjustCounter(int counter, int n, char op)
{
    if (op == '+')
        return counter + n;
    if (op == '-')
        return counter - n;
    return n;
}

// Gives the numbers of the ticked rows by falling 编号. A number that occurs more than once keeps
// its first place in that order.
QStringList ReplyNumbers(TCommon &common, const QString &whereClause)
{
    const QString condition = whereClause.isEmpty() ? QStringLiteral(" where (选择=1)")
                                                    : whereClause + QStringLiteral(" and (选择=1)");
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 手机号码 from smsreceive ") + condition +
                                    QStringLiteral(" order by 编号 desc"));
    QStringList numbers;
    while (rows.next()) {
        const QString number = rows.value(0).toString().trimmed();
        // Compared after trimming, so that entries differing only in outer spaces count as one
        // number.
        if (!number.isEmpty() && !numbers.contains(number))
            numbers << number;
    }
    return numbers;
}

// Hands out a reference to one shared function, so that assigning to it installs the opener for
// later callers; it is empty until then.
ReplyOpener &ReplyInComposer()
{
    static ReplyOpener opener;
    return opener;
}

// Ignores case: "a.csv" stays as it is, while "a.txt" becomes "a.txt.CSV".
QString CsvFileName(const QString &fileName)
{
    return fileName.right(4).toUpper() == QLatin1String(".CSV") ? fileName : fileName + QStringLiteral(".CSV");
}

// Reads all ticked rows before the first step, so that step can be given the full count. The file
// is written once, at the end; a failed write is thrown as a runtime_error.
CsvOutcome ExportTickedCsv(TCommon &common, const QString &whereClause, const CsvExport &options)
{
    QSqlQuery rows = common.ExecSql(QStringLiteral("select * from SMSReceive") + TickedCondition(whereClause));
    const QSqlRecord record = rows.record();
    QList<int> columns;
    QStringList header;
    for (int i = 0; i < record.count(); ++i)
        if (IsExported(record.fieldName(i))) {
            columns << i;
            header << record.fieldName(i);
        }
    QList<QStringList> lines;
    while (rows.next()) {
        QStringList cells;
        for (int column : columns)
            cells << CsvCell(record.field(column), rows.value(column));
        lines << cells;
    }

    QStringList text{ToCommaText(header)};
    CsvOutcome outcome = CsvOutcome::Done;
    const int count = static_cast<int>(lines.size());
    // step is asked before its row is added: a refusal at position 4 leaves three rows in the
    // text.
    for (int position = 1; position <= count; ++position) {
        if (options.step && !options.step(position, count)) {
            outcome = CsvOutcome::Interrupted;
            break;
        }
        text << lines.at(position - 1).join(QLatin1Char(','));
    }
    // Reached after an interruption too, so the rows taken so far are still written; with no
    // ticked row the file holds the header alone.
    const QString failure = WriteFileAtomically(CsvFileName(options.fileName),
                                                Gbk::EncodeWhole(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    return outcome;
}

} // namespace SmsInbox
