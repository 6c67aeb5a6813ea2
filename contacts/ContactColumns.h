#pragma once
// The columns of the contact table as the import, the export, the column manager and the editor
// need them: their kinds (SQLite's driver reports dates and bits as text, its declared types tell
// them apart), their widths, and the user-defined columns kept in step in AddField and addrbook.

#include "core/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TCommon;

// LargeInteger: 64-bit, which the CSV export writes as text, beyond a spreadsheet's precision.
enum class ColumnKind { Text, DateTime, Bool, Integer, LargeInteger, Real };

// How much a text column holds: characters of a national text column, GBK bytes of the others
// (what the server counts); 0 for no limit.
struct ColumnWidth
{
    int width = 0;
    bool countsBytes = false;
};

struct ContactColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    ColumnWidth limit;
};

// The text cut to a column's width, never in the middle of a character.
QString CutToColumnWidth(const QString &text, ColumnWidth width);
// The width of one of addrbook's own text columns as the schema declares it (nvarchar counts
// characters, varchar bytes), known without asking the database; {} for any other column.
ColumnWidth ContactColumnWidth(const QString &column);

// Declared column types of a table on SQLite (name → type); empty on other backends.
QHash<QString, QString> DeclaredColumnTypes(TCommon &common, const QString &table);
// Lower-cased names of a table's columns on SQLite that have no default: leaving one out of an
// insert stores what binding NULL to it stores. Empty on other backends.
QSet<QString> NullDefaultColumns(TCommon &common, const QString &table);
// The columns of a select's result in order, with their kinds. Throws SqlError.
QList<ContactColumn> ReadColumns(TCommon &common, const QString &select, const QString &table);
// The columns of addrbook. Throws SqlError.
QList<ContactColumn> ReadContactColumns(TCommon &common);

// The user-defined columns: AddField's columns from the second on, but userid and 附件.
QStringList CustomColumnNames(TCommon &common);

// Adds the column to AddField and addrbook; the refusal text, empty when it was added. Only the
// administrator may; a name that any column of addrbook has (letter case ignored) is refused;
// when addrbook refuses it, AddField loses it again.
QString AddCustomColumn(TCommon &common, const QString &name, CustomColumnType type);
// Drops the column from addrbook first, then from AddField; the refusal text, empty when it is
// gone. A failed drop changes nothing.
QString DropCustomColumn(TCommon &common, const QString &name);
