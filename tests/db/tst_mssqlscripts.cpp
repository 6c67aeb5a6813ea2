// The SQL Server scripts cannot run here; check that they create what the embedded database has,
// with the same columns in the same order, and carry no built-in password.

#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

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

// Column names of "CREATE TABLE [dbo.]table (" ... ")" written one column per line.
QStringList ColumnsOf(const QString &scripts, const QString &table)
{
    const QRegularExpression start(
        QStringLiteral("^CREATE TABLE (dbo\\.)?%1 \\($").arg(QRegularExpression::escape(table)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = start.match(scripts);
    if (!match.hasMatch())
        return {};
    QStringList columns;
    const QStringList lines = scripts.mid(match.capturedEnd()).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u')'))
            break;
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        QString name = line.section(u' ', 0, 0);
        if (name.startsWith(u'['))
            name = name.mid(1, name.indexOf(u']') - 1);
        columns.append(name);
    }
    return columns;
}

} // namespace

class TestMssqlScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tablesHaveSameColumns_data();
    void tablesHaveSameColumns();
    void viewsAndFunctionCreated_data();
    void viewsAndFunctionCreated();
    void installedRowsPresent_data();
    void installedRowsPresent();
    void noBuiltInPassword();

private:
    QString m_mssql;
    QString m_sqlite;
};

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
    const QStringList mssql = ColumnsOf(m_mssql, table);
    QVERIFY2(!mssql.isEmpty(), "no CREATE TABLE in db/mssql");
    QCOMPARE(mssql, ColumnsOf(m_sqlite, table));
}

void TestMssqlScripts::viewsAndFunctionCreated_data()
{
    QTest::addColumn<QString>("pattern");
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
    const QRegularExpression digest(QStringLiteral("\\b[0-9A-Fa-f]{32}\\b"));
    QVERIFY(!digest.match(m_mssql).hasMatch());
    QVERIFY(!digest.match(m_sqlite).hasMatch());
    QVERIFY(m_mssql.contains(QStringLiteral("$(AdminPasswordMd5)")));
    QVERIFY(m_sqlite.contains(QStringLiteral(":adminPasswordMd5")));
}

QTEST_GUILESS_MAIN(TestMssqlScripts)
#include "tst_mssqlscripts.moc"
