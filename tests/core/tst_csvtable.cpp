// CSV text read into one buffer: quotes, line ends inside quotes, records padded and cut, and
// which empty fields are null (never received a character) and which are only empty.

#include "core/CsvTable.h"

#include <QtTest>

namespace {

// QString compares a null string equal to an empty one, so a null field is replaced by this
// visible marker; otherwise the rows below could not tell the two apart.
const QString Null = QStringLiteral("(null)");

// Copies the table out as lists that can be compared. Each record yields FieldCount() entries, so
// padding shows up as markers and cut fields do not appear.
QList<QStringList> Records(const CsvTable &table)
{
    QList<QStringList> records;
    for (qsizetype r = 0; r < table.RecordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < table.FieldCount(); ++f) {
            const QStringView field = table.Field(r, f);
            fields << (field.isNull() ? Null : field.toString());
        }
        records << fields;
    }
    return records;
}

} // namespace

class TestCsvTable : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fieldCount");
        QTest::addColumn<QList<QStringList>>("records");
        using R = QList<QStringList>;
        QTest::newRow("CR LF lines") << QStringLiteral("a,b,c\r\nd,e,f\r\n") << 3 << R{{"a", "b", "c"}, {"d", "e", "f"}};
        QTest::newRow("LF lines") << QStringLiteral("a,b,c\nd,e,f\n") << 3 << R{{"a", "b", "c"}, {"d", "e", "f"}};
        QTest::newRow("last line without a line end")
            << QStringLiteral("a,b,c\r\nd,e,f") << 3 << R{{"a", "b", "c"}, {"d", "e", "f"}};
        QTest::newRow("quoted comma, quotes and line end")
            << QStringLiteral("\"x,y\",\"say \"\"hi\"\"\",\"l1\r\nl2\"\r\nd,e,f\r\n") << 3
            << R{{"x,y", "say \"hi\"", "l1\r\nl2"}, {"d", "e", "f"}};
        // A quote opens a quoted part only at the start of a field; later in the field it is
        // ordinary text.
        QTest::newRow("quote inside an unquoted field") << QStringLiteral("ab\"c,d,e\n") << 3 << R{{"ab\"c", "d", "e"}};
        QTest::newRow("text after a quoted part") << QStringLiteral("\"ab\"c,d,e\n") << 3 << R{{"abc", "d", "e"}};
        // A CR without an LF right after it is text, not a line end.
        QTest::newRow("carriage return inside a field") << QStringLiteral("a\rb,c,d\n") << 3 << R{{"a\rb", "c", "d"}};
        QTest::newRow("short record padded") << QStringLiteral("a\r\nb,c\r\n") << 3
                                             << R{{"a", Null, Null}, {"b", "c", Null}};
        QTest::newRow("long record cut") << QStringLiteral("a,b,c,d,e\r\nf,g,h\r\n") << 3
                                         << R{{"a", "b", "c"}, {"f", "g", "h"}};
        QTest::newRow("empty and quoted empty fields are null")
            << QStringLiteral("a,,\"\"\n") << 3 << R{{"a", Null, Null}};
        // The CR after the closing quote belonged to the field until the line end took it.
        QTest::newRow("a quoted empty last field before CR LF is empty")
            << QStringLiteral("a,,\"\"\r\n") << 3 << R{{"a", Null, ""}};
        // The same holds without quotes: the CR was the one character the field received, and
        // taking it back leaves the field empty, not null.
        QTest::newRow("a last field of only the line end's CR is empty")
            << QStringLiteral("a,b,\r\n") << 3 << R{{"a", "b", ""}};
        QTest::newRow("blanks stay") << QStringLiteral("a, ,c \n") << 3 << R{{"a", " ", "c "}};
        // One record comes out, not none: its first field received the CR and is empty, the other
        // two are padding and null.
        QTest::newRow("a line end alone") << QStringLiteral("\r\n") << 3 << R{{"", Null, Null}};
        // The open quote runs to the end of the text, so the comma and the line feed after it
        // belong to the second field, and the third is padding.
        QTest::newRow("unfinished quote at the end")
            << QStringLiteral("a,\"b,c\nd") << 3 << R{{"a", "b,c\nd", Null}};
        // No CR reaches this field, so it stays null, unlike the same field before CR LF.
        QTest::newRow("quoted empty last field without a line end")
            << QStringLiteral("a,b,\"\"") << 3 << R{{"a", "b", Null}};
        QTest::newRow("chinese") << QStringLiteral("张三,\"北京,海淀\",备注\r\n") << 3 << R{{"张三", "北京,海淀", "备注"}};
        // With a field count of 1, b is cut from the first record.
        QTest::newRow("one field") << QStringLiteral("a,b\nc") << 1 << R{{"a"}, {"c"}};
        QTest::newRow("nothing") << QString() << 3 << R{};
    }
    void records()
    {
        QFETCH(QString, text);
        QFETCH(int, fieldCount);
        QFETCH(QList<QStringList>, records);
        QCOMPARE(Records(CsvTable(text, fieldCount)), records);
    }

    void lastRecordRemoved()
    {
        CsvTable table(QStringLiteral("a,b\r\nc,d\r\n"), 2);
        table.RemoveLastRecord();
        QCOMPARE(Records(table), (QList<QStringList>{{"a", "b"}}));
        // The second call empties the table and the third finds nothing to remove: the count must
        // stay at 0 and not go below it.
        table.RemoveLastRecord();
        table.RemoveLastRecord();
        QCOMPARE(table.RecordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
