/*
 * Works out what the columns of a select can hold and adds or drops user-defined columns.
 * ReadColumns takes names and types from the result's record and fills the gaps from SQLite's
 * declared types; on other backends that lookup is empty and the driver's description decides
 * alone. CutToColumnWidth then applies a width, counted in characters or in GBK bytes.
 * User-defined columns exist in two tables, AddField as the register and addrbook with the data,
 * so the order of the two changes matters when one of them fails.
 */
#include "contacts/ContactColumns.h"

#include "core/Common.h"
#include "core/Gbk.h"
#include "core/SqlLiteral.h"

#include <QRegularExpression>

#include <QSqlField>
#include <QSqlRecord>

namespace {

// The driver's type decides when it is a specific one. Text and other types go on to the declared
// name, and a type neither step knows ends as Text.
ColumnKind KindOf(QMetaType type, const QString &declaredType)
{
    switch (type.id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: return ColumnKind::DateTime;
    case QMetaType::Bool: return ColumnKind::Bool;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ColumnKind::LargeInteger;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return ColumnKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return ColumnKind::Real;
    default: break;
    }
    // Declared names come in any letter case and may carry a size, so they are lowered and mostly
    // compared by their start: "DateTime" and "datetime2(7)" both give DateTime.
    const QString declared = declaredType.trimmed().toLower();
    if (declared.startsWith(QLatin1String("datetime")) || declared == QLatin1String("date"))
        return ColumnKind::DateTime;
    if (declared == QLatin1String("bit") || declared.startsWith(QLatin1String("bool")))
        return ColumnKind::Bool;
    if (declared.startsWith(QLatin1String("bigint")))
        return ColumnKind::LargeInteger;
    // Catches smallint, tinyint and integer alike. It has to follow the bigint test, because
    // "bigint" contains "int" too and would lose its 64-bit kind.
    if (declared.contains(QLatin1String("int")))
        return ColumnKind::Integer;
    if (declared.startsWith(QLatin1String("float")) || declared.startsWith(QLatin1String("real"))
        || declared.startsWith(QLatin1String("numeric")) || declared.startsWith(QLatin1String("double")))
        return ColumnKind::Real;
    return ColumnKind::Text;
}

// ODBC's national character types; the other character types count bytes.
constexpr int OdbcWideChar = -8;
constexpr int OdbcWideVarChar = -9;

// The width of a text column from its declared type ("NVarChar(50)", "VARCHAR(20)") on SQLite,
// from the driver's length and type elsewhere.
void ReadWidth(ContactColumn &column, const QSqlField &field, const QString &declaredType)
{
    if (column.kind != ColumnKind::Text)
        return;
    // A declared type settles the matter: one without a character size, such as "text", leaves the
    // limit at 0, and the driver is not asked.
    if (!declaredType.isEmpty()) {
        static const QRegularExpression sized(QStringLiteral("^\\s*(n?)(var)?char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = sized.match(declaredType);
        // "NVarChar(50)" captures the n and gives 50 characters; "VARCHAR(20)" captures nothing
        // there and gives 20 bytes.
        if (match.hasMatch()) {
            column.limit = {match.captured(3).toInt(), match.captured(1).isEmpty()};
        }
        return;
    }
    // Lengths from 1 to 7999 count as a real limit; an unknown length or one of 8000 and more
    // leaves the column unlimited.
    if (field.length() > 0 && field.length() < 8000) {
        column.limit = {field.length(), field.typeID() != OdbcWideChar && field.typeID() != OdbcWideVarChar};
    }
}

// Columns of AddField that are not offered as user-defined ones: userid in any letter case, 附件
// only as spelled here.
bool IsRegisterOnly(const QString &name)
{
    return name.compare(QStringLiteral("userid"), Qt::CaseInsensitive) == 0 || name == QStringLiteral("附件");
}

} // namespace

namespace {

// SQLite's description of a table's columns, a row per column (name, type, not null, default
// ...); none on other backends.
QSqlQuery SqliteTableInfo(TCommon &common, const QString &table)
{
    // A default-constructed query has no rows, so the callers' loops end at once and their results
    // stay empty.
    if (common.Database().driverName() != QLatin1String("QSQLITE"))
        return QSqlQuery();
    return common.ExecSql(QStringLiteral("pragma table_info(") + SqlLiteral::Text(table) + QStringLiteral(")"));
}

} // namespace

QHash<QString, QString> DeclaredColumnTypes(TCommon &common, const QString &table)
{
    QHash<QString, QString> types;
    QSqlQuery query = SqliteTableInfo(common, table);
    while (query.next())
        types.insert(query.value(1).toString(), query.value(2).toString());
    return types;
}

QSet<QString> NullDefaultColumns(TCommon &common, const QString &table)
{
    QSet<QString> names;
    QSqlQuery query = SqliteTableInfo(common, table);
    while (query.next()) {
        if (query.value(4).isNull())
            names.insert(query.value(1).toString().toLower());
    }
    return names;
}

QList<ContactColumn> ReadColumns(TCommon &common, const QString &select, const QString &table)
{
    const QHash<QString, QString> declared = DeclaredColumnTypes(common, table);
    // Only the record is used, so the select may return no rows at all.
    const QSqlRecord record = common.ExecSql(select).record();
    QList<ContactColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        // A result column that the table does not have, such as one from a joined table, finds an
        // empty type here and relies on the driver's.
        const QString type = declared.value(record.fieldName(i));
        ContactColumn column{record.fieldName(i), KindOf(record.field(i).metaType(), type), {}};
        ReadWidth(column, record.field(i), type);
        columns << column;
    }
    return columns;
}

QString CutToColumnWidth(const QString &text, ColumnWidth width)
{
    if (width.width <= 0)
        return text;
    // The same width cuts differently: "中文ab" at 4 characters stays whole, but at 4 bytes only
    // "中文" remains, since each of the two takes two bytes in GBK.
    return width.countsBytes ? Gbk::LeftBytes(text, width.width) : text.left(width.width);
}

ColumnWidth ContactColumnWidth(const QString &column)
{
    static const QHash<QString, ColumnWidth> widths = {
        {QStringLiteral("姓名"), {25, false}},         {QStringLiteral("性别"), {4, false}},
        {QStringLiteral("单位"), {30, false}},         {QStringLiteral("部门"), {15, false}},
        {QStringLiteral("职务"), {10, false}},         {QStringLiteral("移动电话1"), {15, false}},
        {QStringLiteral("移动电话2"), {15, false}},    {QStringLiteral("固定电话1"), {35, false}},
        {QStringLiteral("固定电话2"), {35, false}},    {QStringLiteral("传真"), {20, false}},
        {QStringLiteral("会员卡项"), {30, false}},     {QStringLiteral("会员卡号"), {40, true}},
        {QStringLiteral("会员折扣"), {20, true}},      {QStringLiteral("QQ"), {20, true}},
        {QStringLiteral("MSN"), {50, true}},           {QStringLiteral("电子邮件地址"), {50, false}},
        {QStringLiteral("地址"), {50, false}},         {QStringLiteral("邮编"), {10, false}},
        {QStringLiteral("网址"), {35, false}},         {QStringLiteral("证件号码"), {30, true}},
        {QStringLiteral("证件类型"), {20, false}},     {QStringLiteral("机会主题"), {30, false}},
        {QStringLiteral("机会负责人"), {20, false}},   {QStringLiteral("机会等级"), {15, false}},
        {QStringLiteral("阶段状态"), {15, false}},     {QStringLiteral("机会描述"), {100, false}},
        {QStringLiteral("发展策略目的"), {20, false}}, {QStringLiteral("实施策略手段"), {20, false}},
        {QStringLiteral("策略实施描述"), {100, false}}, {QStringLiteral("备注"), {255, false}},
        {QStringLiteral("UserId"), {20, true}},
    };
    // Names are matched exactly, letter case included; a name not in the table gives width 0,
    // which CutToColumnWidth treats as no limit.
    return widths.value(column);
}

QList<ContactColumn> ReadContactColumns(TCommon &common)
{
    return ReadColumns(common, QStringLiteral("select * from addrbook where 1=0"), QStringLiteral("addrbook"));
}

QStringList CustomColumnNames(TCommon &common)
{
    const QSqlRecord record = common.ExecSql(QStringLiteral("select * from AddField where 1=0")).record();
    QStringList names;
    for (int i = 1; i < record.count(); ++i) {
        if (!IsRegisterOnly(record.fieldName(i)))
            names << record.fieldName(i);
    }
    return names;
}

QString AddCustomColumn(TCommon &common, const QString &name, CustomColumnType type)
{
    if (!common.IsAdmin)
        return QStringLiteral("只有管理员可以增加或删除自定义字段");
    if (name.trimmed().isEmpty())
        return QStringLiteral("字段名不能为空");
    try {
        // Reading the columns can throw as well, so it stands inside the try and its failure is
        // returned as text too.
        for (const ContactColumn &column : ReadContactColumns(common)) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("该字段名已经存在，请重新输入其它字段名");
        }
        const SqlDialect &dialect = common.Dialect();
        common.ExecSql(dialect.AddColumn(QStringLiteral("AddField"), name, type));
        try {
            common.ExecSql(dialect.AddColumn(QStringLiteral("addrbook"), name, type));
        } catch (const SqlError &) {
            // The register names only columns addrbook has.
            common.ExecSql(dialect.DropColumn(QStringLiteral("AddField"), name));
            // Passed on so that the outer handler reports why addrbook refused the column, with
            // the register already put back.
            throw;
        }
    } catch (const SqlError &error) {
        return QStringLiteral("字段增加失败\r\n原因:") + error.Text();
    }
    return QString();
}

QString DropCustomColumn(TCommon &common, const QString &name)
{
    if (!common.IsAdmin)
        return QStringLiteral("只有管理员可以增加或删除自定义字段");
    try {
        const SqlDialect &dialect = common.Dialect();
        // When this drop throws, the next one is skipped, so a column that addrbook still has also
        // stays in the register.
        common.ExecSql(dialect.DropColumn(QStringLiteral("addrbook"), name));
        common.ExecSql(dialect.DropColumn(QStringLiteral("AddField"), name));
    } catch (const SqlError &error) {
        return QStringLiteral("字段删除失败\r\n原因:") + error.Text();
    }
    return QString();
}
