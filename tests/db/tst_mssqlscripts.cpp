// The SQL Server scripts cannot run here; check that they create what the embedded database has,
// with the same columns in the same order and of matching types, and carry no built-in password.

#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

#include <utility>

namespace {

// Joins the .sql files of one folder in name order. The line break added after each keeps its last
// line apart from the next file's first, which the patterns anchored to whole lines rely on. A
// missing folder gives empty text, which initTestCase refuses.
QString ReadScripts(const QString &folder)
{
    QString text;
    const QDir dir(QStringLiteral(PELMARK_DB_SOURCE_DIR) + u'/' + folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + u'\n';
    }
    return text;
}

struct Column
{
    QString name;
    QString type; // lower case, as declared: "varchar(30)", "bigint" ...
};

// The columns of "CREATE TABLE [dbo.]table (" ... ")" written one column per line.
QList<Column> ColumnsOf(const QString &scripts, const QString &table)
{
    // With MultilineOption ^ and $ match at every line, so the opening parenthesis must end its
    // line. The name is escaped and followed by a space, so a table whose name merely begins the
    // same does not match.
    const QRegularExpression start(
        QStringLiteral("^CREATE TABLE (dbo\\.)?%1 \\($").arg(QRegularExpression::escape(table)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = start.match(scripts);
    if (!match.hasMatch())
        return {};
    QList<Column> columns;
    const QStringList lines = scripts.mid(match.capturedEnd()).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Only a parenthesis at the start of a line ends the table; those inside types such as
        // varchar(30) come later in the line.
        if (line.startsWith(u')'))
            break;
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        QString name = line.section(u' ', 0, 0);
        // Takes the name out of its brackets: in "[Type]" the closing one is at index 5, so 4
        // characters from index 1 are kept. This makes it comparable with a name written without
        // brackets.
        if (name.startsWith(u'['))
            name = name.mid(1, name.indexOf(u']') - 1);
        // The type is the second word only, so NULL rules and defaults are not compared. It must
        // be written without inner spaces: "numeric(19,4)," stays whole and loses just its final
        // comma.
        QString type = line.section(u' ', 1, 1).toLower();
        if (type.endsWith(u','))
            type.chop(1);
        columns.append({name, type});
    }
    return columns;
}

QStringList NamesOf(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &column : columns)
        names << column.name;
    return names;
}

// Whether a SQL Server type holds what the SQLite declaration says. SQLite's INTEGER holds any
// integer up to 64 bits; a width declared on one side is declared on the other.
bool TypesMatch(const QString &sqlite, const QString &mssql)
{
    // Keys are SQLite types and values the SQL Server types accepted for them; a multi-hash
    // because "integer" has four. Entries must be in lower case, as ColumnsOf delivers them. Types
    // not listed must be equal as text, so varchar(30) does not match varchar(50).
    static const QMultiHash<QString, QString> equivalents{
        {QStringLiteral("integer"), QStringLiteral("int")},         {QStringLiteral("integer"), QStringLiteral("smallint")},
        {QStringLiteral("integer"), QStringLiteral("tinyint")},     {QStringLiteral("integer"), QStringLiteral("bigint")},
        {QStringLiteral("boolean"), QStringLiteral("bit")},         {QStringLiteral("ntext"), QStringLiteral("nvarchar(max)")},
        {QStringLiteral("blob"), QStringLiteral("varbinary(max)")}, {QStringLiteral("numeric(19,4)"), QStringLiteral("money")}};
    return sqlite == mssql || equivalents.contains(sqlite, mssql);
}

} // namespace

class TestMssqlScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tablesHaveSameColumns_data();
    void tablesHaveSameColumns();
    void columnTypesMatch_data();
    void columnTypesMatch();
    void clientSeqColumnsHoldUnsigned32Bits_data();
    void clientSeqColumnsHoldUnsigned32Bits();
    void viewsAndFunctionCreated_data();
    void viewsAndFunctionCreated();
    void installedRowsPresent_data();
    void installedRowsPresent();
    void noBuiltInPassword();

private:
    QString m_mssql;
    QString m_sqlite;
};

// QtTest runs this slot before the other tests and their data functions, which read both texts. If
// it fails, the rest is not run, so empty scripts cannot pass as matching ones.
void TestMssqlScripts::initTestCase()
{
    m_mssql = ReadScripts(QStringLiteral("mssql"));
    m_sqlite = ReadScripts(QStringLiteral("sqlite"));
    QVERIFY(!m_mssql.isEmpty());
    QVERIFY(!m_sqlite.isEmpty());
}

void TestMssqlScripts::tablesHaveSameColumns_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : Schema::TableNames())
        QTest::newRow(qPrintable(table)) << table;
}

void TestMssqlScripts::tablesHaveSameColumns()
{
    QFETCH(QString, table);
    const QStringList mssql = NamesOf(ColumnsOf(m_mssql, table));
    // ColumnsOf returns an empty list for a table it does not find. Without this check, a table
    // absent from both sides would compare as equal.
    QVERIFY2(!mssql.isEmpty(), "no CREATE TABLE in db/mssql");
    QCOMPARE(mssql, NamesOf(ColumnsOf(m_sqlite, table)));
}

void TestMssqlScripts::columnTypesMatch_data()
{
    tablesHaveSameColumns_data();
}

void TestMssqlScripts::columnTypesMatch()
{
    QFETCH(QString, table);
    const QList<Column> mssql = ColumnsOf(m_mssql, table);
    const QList<Column> sqlite = ColumnsOf(m_sqlite, table);
    // Equal sizes keep the index valid for both lists below. Columns are paired by position; that
    // their names agree is the task of tablesHaveSameColumns.
    QCOMPARE(mssql.size(), sqlite.size());
    for (qsizetype i = 0; i < mssql.size(); ++i)
        QVERIFY2(TypesMatch(sqlite.at(i).type, mssql.at(i).type),
                 qPrintable(QStringLiteral("%1: %2 in db/sqlite, %3 in db/mssql")
                                .arg(mssql.at(i).name, sqlite.at(i).type, mssql.at(i).type)));
}

void TestMssqlScripts::clientSeqColumnsHoldUnsigned32Bits_data()
{
    QTest::addColumn<QString>("type");
    // The rows come from the scripts themselves, one for each matching column found, with the
    // folder in the row name to tell the two databases apart.
    for (const auto &[folder, scripts] : {std::pair{"sqlite", m_sqlite}, std::pair{"mssql", m_mssql}}) {
        for (const QString &table : Schema::TableNames())
            for (const Column &column : ColumnsOf(scripts, table))
                if (column.name.compare(QLatin1String("ClientSeq"), Qt::CaseInsensitive) == 0)
                    QTest::addRow("%s %s", folder, qPrintable(table)) << column.type;
    }
}

// A ClientSeq reaches 2^31 from the 22nd of every month on: one number is a bigint (a list of
// them is text).
void TestMssqlScripts::clientSeqColumnsHoldUnsigned32Bits()
{
    QFETCH(QString, type);
    // The declared word itself is checked: "integer" is refused even in the SQLite scripts,
    // although SQLite would store the value, and "int" would stop at 2147483647.
    QVERIFY2(type == QLatin1String("bigint") || type.startsWith(QLatin1String("varchar(")), qPrintable(type));
}

void TestMssqlScripts::viewsAndFunctionCreated_data()
{
    QTest::addColumn<QString>("pattern");
    // The pattern spans a whole line, so each view must be written with the dbo prefix and with AS
    // closing the same line.
    for (const QString &view : Schema::ViewNames())
        QTest::newRow(qPrintable(view)) << QStringLiteral("^CREATE VIEW dbo\\.%1 AS$").arg(view);
    QTest::newRow("f_GetPy") << QStringLiteral("^CREATE FUNCTION dbo\\.f_GetPy \\(@text nvarchar\\(4000\\)\\)$");
}

void TestMssqlScripts::viewsAndFunctionCreated()
{
    QFETCH(QString, pattern);
    QVERIFY(QRegularExpression(pattern, QRegularExpression::MultilineOption).match(m_mssql).hasMatch());
}

void TestMssqlScripts::installedRowsPresent_data()
{
    QTest::addColumn<QString>("text");
    // The rows are plain pieces of text searched for anywhere in the SQL Server scripts: names of
    // installed entries, and the beginnings of INSERT statements whose values are not checked.
    for (const char *text : {"全部联系人", "公共地址簿", "个人地址簿", "全部知识", "全部备忘", "INSERT INTO dbo.NumType",
                             "INSERT INTO dbo.RecEmailStatus", "INSERT INTO dbo.userInfo"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestMssqlScripts::installedRowsPresent()
{
    QFETCH(QString, text);
    QVERIFY(m_mssql.contains(text));
}

void TestMssqlScripts::noBuiltInPassword()
{
    // Matches a free-standing run of exactly 32 hex digits, the written form of an MD5 digest; the
    // word boundaries keep longer runs from matching.
    const QRegularExpression digest(QStringLiteral("\\b[0-9A-Fa-f]{32}\\b"));
    QVERIFY(!digest.match(m_mssql).hasMatch());
    QVERIFY(!digest.match(m_sqlite).hasMatch());
    // The digest has to arrive from outside: as a sqlcmd variable in the SQL Server scripts and as
    // a named placeholder in the SQLite ones. Renaming either means changing the code that fills
    // it in as well.
    QVERIFY(m_mssql.contains(QStringLiteral("$(AdminPasswordMd5)")));
    QVERIFY(m_sqlite.contains(QStringLiteral(":adminPasswordMd5")));
}

QTEST_GUILESS_MAIN(TestMssqlScripts)
#include "tst_mssqlscripts.moc"
