/*
 * Checks three jobs of the CSV helpers: guarding a cell against being read as a formula and
 * undoing that, writing a quoted line, and splitting a text into records. Each data function fills
 * a table of named rows, and Qt Test runs the slot of the same name once per row.
 */
#include "core/CsvCells.h"

#include <QtTest>

class TestCsvCells : public QObject
{
    Q_OBJECT

private slots:
    void formulaSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "可乐" << "可乐";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("formula") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus formula") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        // A leading sign alone does not call for the guard: -12.5 is a plain number and stays as
        // it is, while -2+3 above gets a quote.
        QTest::newRow("negative number") << "-12.5" << "-12.5";
        QTest::newRow("signed number") << "+3" << "+3";
        // A text that already starts with a quote and a formula sign gets a second quote. Plain
        // takes one off, so without it '=x would come back as =x.
        QTest::newRow("quote before formula") << "'=x" << "''=x";
        QTest::newRow("quote before text") << "'abc" << "'abc";
        QTest::newRow("inner equals") << "a=b" << "a=b";
    }
    void formulaSafe()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(CsvCells::FormulaSafe(text), cell);
        QCOMPARE(CsvCells::Plain(cell), text);
    }

    void quotedLine()
    {
        QCOMPARE(CsvCells::QuotedLine({QStringLiteral("a\"b"), QString(), QStringLiteral("c,d")}),
                 QStringLiteral("\"a\"\"b\",\"\",\"c,d\""));
    }

    void readRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("records");
        using R = QList<QStringList>;
        QTest::newRow("crlf, last line without end") << "a,b\r\n1,2" << R{{"a", "b"}, {"1", "2"}};
        QTest::newRow("bare line feeds, end at last") << "a,b\n1,2\n" << R{{"a", "b"}, {"1", "2"}};
        QTest::newRow("quoted comma, quote and line break")
            << "\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n" << R{{"x,y", "say \"hi\"", "two\r\nlines"}};
        // Records are neither padded nor cut to the first one's length.
        QTest::newRow("short record keeps its count") << "a,b,c\n1\n1,2,3" << R{{"a", "b", "c"}, {"1"}, {"1", "2", "3"}};
        QTest::newRow("empty fields") << ",\n" << R{{"", ""}};
        QTest::newRow("nothing") << "" << R{};
    }
    void readRecords()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, records);
        QCOMPARE(CsvCells::ReadRecords(text), records);
    }
};

QTEST_MAIN(TestCsvCells)
#include "tst_csvcells.moc"
