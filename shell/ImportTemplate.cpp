/*
 * Builds the CSV header line that a user fills in to import contacts. The column names are read
 * from a query on the contact table, thinned of those the import sets, quoted where needed and
 * encoded as GBK. The functions keep no state between calls, so the caller chains them:
 * ContactColumns, TemplateColumns, then Write, which builds the line itself.
 */
#include "shell/ImportTemplate.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/SqlDialect.h"
#include "db/PinyinInitials.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ImportTemplate {

QString DefaultFileName()
{
    return QStringLiteral("导入模板文件.csv");
}

QString WithCsvExtension(const QString &chosen)
{
    // "list.CSV" stays as it is, "list.txt" becomes "list.txt.csv", and an empty name becomes
    // ".csv".
    if (chosen.right(4).toUpper() == QLatin1String(".CSV"))
        return chosen;
    return chosen + QStringLiteral(".csv");
}

QStringList ContactColumns(TCommon &common)
{
    QSqlQuery query = common.ExecSql(common.Dialect().SelectTop(
        1, QStringLiteral("addrbook.*, addrbookgroup.分组名称 from addrbook left join addrbookgroup on "
                          "addrbook.分组编号 = addrbookgroup.编号 ")));
    // The names come from the result's description, not from a row, so an empty contact table
    // still gives its columns.
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    return columns;
}

QStringList TemplateColumns(const QStringList &columns)
{
    static const QStringList filledByImport = {QStringLiteral("选择"), QStringLiteral("编号"),
                                               QStringLiteral("分组编号"), QStringLiteral("ID"),
                                               QStringLiteral("附件"), QStringLiteral("号码类型编号"),
                                               NamePinyinColumn};
    QStringList kept;
    for (const QString &column : columns) {
        // Letter case is ignored, so a column named "id" is dropped like "ID".
        if (!filledByImport.contains(column, Qt::CaseInsensitive))
            kept << column;
    }
    return kept;
}

QString HeaderLine(const QStringList &names)
{
    QStringList fields;
    for (const QString &name : names) {
        // One such character is enough to quote the whole field, and inner quotes are doubled: a"b
        // becomes "a""b".
        const bool quoted = std::any_of(name.begin(), name.end(), [](QChar c) {
            return c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"');
        });
        if (quoted) {
            QString doubled = name;
            doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            fields << QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            fields << name;
        }
    }
    return fields.join(QLatin1Char(','));
}

QString Write(const QString &path, const QStringList &names)
{
    return WriteFileAtomically(path, Gbk::EncodeWhole(HeaderLine(names)));
}

} // namespace ImportTemplate
