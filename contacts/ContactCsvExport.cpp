#include "contacts/ContactCsvExport.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"

#include <QDateTime>
#include <QSaveFile>

namespace {

bool IsLeftOut(const QString &name)
{
    static const QStringList leftOut{QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("分组编号"),
                                     QStringLiteral("ID")};
    return leftOut.contains(name);
}

// A text a spreadsheet would run as a formula, behind any apostrophes already there.
bool StartsAsFormula(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('\''))
        ++i;
    if (i == text.size())
        return false;
    const QChar first = text[i];
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@');
}

} // namespace

QString ContactExportSql(bool isAdmin, const QString &userId, const QString &groupIds)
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
    return QStringLiteral("select addrbook.*, addrbookgroup.分组名称 from addrbook left join addrbookgroup on "
                          "addrbook.分组编号 = addrbookgroup.编号 ")
        + condition;
}

QString ContactCsvField(const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Integer: return QString::number(value.toLongLong());
    case ColumnKind::Real: return QString::number(value.toDouble(), 'g', 15);
    case ColumnKind::DateTime: {
        QDate date;
        QTime time;
        if (value.typeId() != QMetaType::QString)
            date = value.toDate();
        else if (!CommonFormats::ParseDateAndTime(value.toString(), date, time))
            return QString();
        return date.isValid() ? CommonFormats::DateText(date) : QString();
    }
    case ColumnKind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnKind::LargeInteger:
    case ColumnKind::Text: break;
    }
    QString text = value.toString();
    if (text.isEmpty())
        return QString();
    if (StartsAsFormula(text))
        text.prepend(QLatin1Char('\''));
    return QStringLiteral("\"\t") + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString UnguardedCsvText(const QString &text)
{
    return text.startsWith(QLatin1Char('\'')) && StartsAsFormula(text) ? text.mid(1) : text;
}

QString ContactCsvPath(const QString &path)
{
    return path.right(4).toUpper() == QStringLiteral(".CSV") ? path : path + QStringLiteral(".CSV");
}

ContactExportOutcome ExportContactsCsv(TCommon &common, const QString &path, const QString &groupIds,
                                       const std::function<bool(int position, int total)> &progress)
{
    ContactExportOutcome outcome;
    try {
        const QString sql = ContactExportSql(common.IsAdmin, common.CurrentUserId, groupIds);
        const QList<ContactColumn> columns =
            ReadColumns(common, QStringLiteral("select * from (") + sql + QStringLiteral(") exported where 1=0"),
                        QStringLiteral("addrbook"));
        QStringList names;
        QList<int> exported;
        for (int i = 0; i < columns.size(); ++i) {
            if (!IsLeftOut(columns[i].name)) {
                names << columns[i].name;
                exported << i;
            }
        }
        QSqlQuery count = common.ExecSql(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") counted"));
        const int total = count.next() ? count.value(0).toInt() : 0;
        QString text = ToCommaText(names) + QStringLiteral("\r\n");
        QSqlQuery rows = common.PrepareSql(sql + QStringLiteral(" order by addrbook.编号"));
        rows.setForwardOnly(true);
        TCommon::ExecPrepared(rows);
        QStringList fields;
        while (rows.next()) {
            if (progress && !progress(outcome.written + 1, total)) {
                outcome.cancelled = true;
                break;
            }
            fields.clear();
            for (const int i : exported)
                fields << ContactCsvField(rows.value(i), columns[i].kind);
            text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
            ++outcome.written;
        }
        QSaveFile file(ContactCsvPath(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(Gbk::Encode(text)) < 0 || !file.commit())
            outcome.error = file.errorString();
    } catch (const SqlError &error) {
        outcome.error = error.Text();
    }
    return outcome;
}
