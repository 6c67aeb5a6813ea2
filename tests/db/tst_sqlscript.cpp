/*
 * Runs SplitSqlStatements over a table of scripts and compares the result with the expected list,
 * text and order alike. Qt Test calls splits_data first to fill the table, then splits once per
 * row, so a failure is reported under the row's name. The expected texts set the rules: the
 * separating semicolon, outer blanks and outer comments are gone, while the inside of a statement
 * stays as written.
 */
#include "db/SqlScript.h"

#include <QtTest>

class TestSqlScript : public QObject
{
    Q_OBJECT

private slots:
    void splits_data();
    void splits();
};

void TestSqlScript::splits_data()
{
    // Names and types here must match the QFETCH calls in splits, and each row streams its values
    // in this order.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two statements") << "create table a (x);\ncreate table b (y);"
                                    << QStringList{"create table a (x)", "create table b (y)"};
    QTest::newRow("last without semicolon") << "select 1; select 2"
                                            << QStringList{"select 1", "select 2"};
    QTest::newRow("semicolon in text") << "insert into a values ('x;y'); select 1"
                                       << QStringList{"insert into a values ('x;y')", "select 1"};
    QTest::newRow("doubled quote in text") << "insert into a values ('it''s;'); select 1"
                                           << QStringList{"insert into a values ('it''s;')", "select 1"};
    QTest::newRow("semicolon in identifiers") << "select [a;b], \"c;d\" from t; select 2"
                                              << QStringList{"select [a;b], \"c;d\" from t", "select 2"};
    QTest::newRow("line comment") << "-- first; not a statement\nselect 1; -- trailing;\n"
                                  << QStringList{"select 1"};
    QTest::newRow("block comment") << "/* a; b */ select 1; /* c */"
                                   << QStringList{"select 1"};
    QTest::newRow("comment marks inside text") << "select '--x', '/*y*/';"
                                               << QStringList{"select '--x', '/*y*/'"};
    // Blank pieces between semicolons give no entry at all, so the list is empty rather than full
    // of empty strings.
    QTest::newRow("only blanks") << " ;\n ; " << QStringList{};
    QTest::newRow("trigger body")
        << "CREATE TRIGGER t INSTEAD OF INSERT ON v\nBEGIN\n  INSERT INTO a VALUES (1);\n  DELETE FROM b;\nEND;\nselect 1;"
        << QStringList{"CREATE TRIGGER t INSTEAD OF INSERT ON v\nBEGIN\n  INSERT INTO a VALUES (1);\n  DELETE FROM b;\nEND",
                       "select 1"};
    // The first end closes the case and the second closes the begin. Counting begin against end
    // alone would already cut after "2 end;".
    QTest::newRow("case inside trigger")
        << "create temp trigger t after update on a begin update b set x = case when 1 then 2 end; end; select 2"
        << QStringList{"create temp trigger t after update on a begin update b set x = case when 1 then 2 end; end",
                       "select 2"};
    QTest::newRow("words that only contain keywords")
        << "create table backend (begin_at, ended); select 3"
        << QStringList{"create table backend (begin_at, ended)", "select 3"};
    QTest::newRow("chinese identifiers") << "select 姓名 from addrbook where 姓名='张;三'; select 1"
                                         << QStringList{"select 姓名 from addrbook where 姓名='张;三'", "select 1"};
}

void TestSqlScript::splits()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitSqlStatements(script), statements);
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
