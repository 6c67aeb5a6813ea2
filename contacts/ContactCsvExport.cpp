/*
 * Writes the contacts a user may see to a GBK-encoded CSV file. ReadContactExportSelect first runs
 * the full select without rows to learn the columns, then builds a second one that names only
 * those to export. ExportContactsCsv counts the rows for the progress display, reads them in key
 * order and collects the lines in one text buffer, which goes to the file block by block. Column
 * order is the link between the steps: header names, kinds and query fields share one index.
 */
#include "contacts/ContactCsvExport.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"
#include "db/PinyinInitials.h"

#include <QDateTime>

namespace {

// Characters of CSV text encoded and written at a time: a block small enough for its buffers to be
// reused from the heap rather than mapped and faulted in afresh for every block.
constexpr qsizetype ExportBlock = 16 * 1024;

bool IsLeftOut(const QString &name)
{
    static const QStringList leftOut{QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("分组编号"),
                                     QStringLiteral("ID"), NamePinyinColumn};
    return leftOut.contains(name);
}

} // namespace

// The conditions are joined only as needed: an administrator without groups gets no where clause,
// an ordinary user with groups "3,5" gets the group list and the owner part joined by "and". The
// left join keeps contacts whose group does not exist, with an empty group name. The user's id is
// written in as a literal, so the statement has no placeholders and can be wrapped in another
// select.
QString ContactExportSql(bool isAdmin, const QString &userId, const QString &groupIds, const QString &fields)
{
    QString condition = groupIds.isEmpty() ? QString() : QStringLiteral(" [分组编号] in (") + groupIds + QLatin1Char(')');
    if (!isAdmin) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" and ");
        condition += QStringLiteral(" (addrbook.userId=") + SqlLiteral::Text(userId)
            + QStringLiteral(" or addrbook.userId='' or addrbook.userId is null)");
    }
    if (!condition.isEmpty())
        condition = QStringLiteral(" where ") + condition;
    return QStringLiteral("select ") + fields
        + QStringLiteral(" from addrbook left join addrbookgroup on addrbook.分组编号 = addrbookgroup.编号 ")
        + condition;
}

// Appends the value alone; the caller writes the commas. A null adds nothing, which leaves the
// field empty between its commas.
void AppendContactCsvField(QString &line, const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return;
    switch (kind) {
    case ColumnKind::Integer: line += QString::number(value.toLongLong()); return;
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 is written as 0.3.
    case ColumnKind::Real: line += QString::number(value.toDouble(), 'g', 15); return;
    case ColumnKind::DateTime: {
        QDate date;
        QTime time;
        // Dates that arrive as text have to be parsed first; text that is not a date leaves the
        // field empty. Only the day is written, the time is dropped.
        if (value.typeId() != QMetaType::QString)
            date = value.toDate();
        else if (!CommonFormats::ParseDateAndTime(value.toString(), date, time))
            return;
        if (date.isValid())
            line += CommonFormats::DateText(date);
        return;
    }
    case ColumnKind::Bool: line += value.toBool() ? QLatin1Char('1') : QLatin1Char('0'); return;
    case ColumnKind::LargeInteger:
    case ColumnKind::Text: break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return;
    // The TAB in front keeps a spreadsheet from reading the text as a formula or a number.
    line += QLatin1String("\"\t");
    // Quotes inside the text are doubled as CSV requires: 5" becomes 5"" between the enclosing
    // quotes. The test saves a copy of the text in the common case without quotes.
    if (text.contains(QLatin1Char('"')))
        line += QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    else
        line += text;
    line += QLatin1Char('"');
}

QString ContactCsvPath(const QString &path)
{
    // The ending is compared in any letter case and added, not exchanged: "list.csv" stays, "list"
    // becomes "list.CSV" and "list.txt" becomes "list.txt.CSV".
    return path.right(4).toUpper() == QStringLiteral(".CSV") ? path : path + QStringLiteral(".CSV");
}

ContactExportSelect ReadContactExportSelect(TCommon &common, const QString &groupIds)
{
    const QString sql = ContactExportSql(common.IsAdmin, common.CurrentUserId, groupIds);
    // The condition 1=0 fetches no contacts; only the description of the columns is wanted.
    const QList<ContactColumn> columns = ReadColumns(
        common, QStringLiteral("select * from (") + sql + QStringLiteral(") exported where 1=0"), QStringLiteral("addrbook"));
    // Only the exported columns are read: the driver makes a value of every column it is given.
    ContactExportSelect select;
    QStringList fields;
    for (int i = 0; i < columns.size(); ++i) {
        if (!IsLeftOut(columns[i].name)) {
            select.columns << columns[i];
            // The position is taken from the full list, before columns are left out, so it still
            // marks the group name correctly. The table prefixes are needed because the joined
            // tables share names such as 编号.
            const bool groupName = i + 1 == columns.size(); // the last column, behind addrbook's
            fields << (groupName ? QStringLiteral("addrbookgroup.分组名称")
                                 : QStringLiteral("addrbook.") + common.Dialect().Identifier(columns[i].name));
        }
    }
    // The order is added only here; the statements that wrap the select to count or to describe it
    // do not need one.
    select.sql = ContactExportSql(common.IsAdmin, common.CurrentUserId, groupIds, fields.join(QLatin1Char(',')))
        + QStringLiteral(" order by addrbook.编号");
    return select;
}

ContactExportOutcome ExportContactsCsv(TCommon &common, const QString &path, const QString &groupIds,
                                       const std::function<bool(int position, int total)> &progress)
{
    ContactExportOutcome outcome;
    try {
        const ContactExportSelect select = ReadContactExportSelect(common, groupIds);
        QStringList names;
        QList<ColumnKind> kinds;
        for (const ContactColumn &column : select.columns) {
            names << column.name;
            kinds << column.kind;
        }
        const QString sql = ContactExportSql(common.IsAdmin, common.CurrentUserId, groupIds);
        // The total is needed before the first row is read, since progress receives it with every
        // call.
        QSqlQuery count = common.ExecSql(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") counted"));
        const int total = count.next() ? count.value(0).toInt() : 0;
        // The file is written as the rows come, a block at a time; it replaces the old one only when whole.
        AtomicFileWriter file(ContactCsvPath(path));
        if (!file.Failure().isEmpty()) {
            outcome.error = file.Failure();
            return outcome;
        }
        QString text;
        // The extra 4096 characters take the row that crosses the block limit, so the buffer
        // seldom has to grow.
        text.reserve(ExportBlock + 4096);
        text += ToCommaText(names) + QStringLiteral("\r\n");
        const auto written = [&file, &text] {
            const bool ok = file.Write(Gbk::EncodeWhole(text));
            text.truncate(0); // keeps the buffer for the next block
            return ok;
        };
        QSqlQuery rows = common.PrepareSql(select.sql);
        // Has to be set before the query is executed, which is why preparing and executing are
        // separate steps; the rows are read once and need not be kept.
        rows.setForwardOnly(true);
        TCommon::ExecPrepared(rows);
        bool ok = true;
        while (ok && rows.next()) {
            // Asked before the row is written, with its position counted from 1. If it refuses at
            // position 5, written stays 4.
            if (progress && !progress(outcome.written + 1, total)) {
                outcome.cancelled = true;
                break;
            }
            for (int field = 0; field < kinds.size(); ++field) {
                if (field > 0)
                    text += QLatin1Char(',');
                if (!rows.isNull(field)) // most fields are empty: no copy of their values
                    AppendContactCsvField(text, rows.value(field), kinds[field]);
            }
            text += QLatin1String("\r\n");
            ++outcome.written;
            // Tested only after a complete row, so a block may run past the limit but never ends
            // inside a row or a character.
            if (text.size() >= ExportBlock)
                ok = written();
        }
        // Writes what is left below a full block; without any contacts this is the header line
        // alone.
        if (ok)
            written();
        outcome.error = file.Commit();
    } catch (const SqlError &error) {
        // An error while reading the rows skips the commit above.
        outcome.error = error.Text();
    }
    return outcome;
}
