/*
 * Pins down the text form of a list of file paths, in which items are parted by stars and an item
 * with special characters stands between bars. Table rows feed each check: one set must survive
 * writing and reading back, one is only read, since the writer would word it differently, and one
 * covers the writer that quotes each path. Expected texts are compared exactly, so a change of the
 * form shows here first.
 */
#include "core/PathList.h"

#include <QtTest>

class TestPathList : public QObject
{
    Q_OBJECT
private slots:
    void pathListRoundTrip_data();
    void pathListRoundTrip();
    void pathListReading_data();
    void pathListReading();
    void fileListText_data();
    void fileListText();
};

void TestPathList::pathListRoundTrip_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain and blank") << QStringList{"/home/a/报价.doc", "/home/a/my file.xls"}
                                     << "/home/a/报价.doc*|/home/a/my file.xls|";
    QTest::newRow("bar doubled") << QStringList{"/tmp/a|b.txt"} << "|/tmp/a||b.txt|";
    // A star inside bars belongs to the path, so only the star after the closing bar parts the two
    // items.
    QTest::newRow("star quoted") << QStringList{"/tmp/*.txt", "/tmp/x"} << "|/tmp/*.txt|*/tmp/x";
    QTest::newRow("tab quoted") << QStringList{"/tmp/a\tb"} << "|/tmp/a\tb|";
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("one empty path") << QStringList{""} << "||";
    // Between two stars, || is an empty quoted path and not a doubled bar.
    QTest::newRow("empty path between") << QStringList{"/a", "", "/b"} << "/a*||*/b";
}

void TestPathList::pathListRoundTrip()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, text);
    QCOMPARE(WritePathList(paths), text);
    QCOMPARE(ReadPathList(text), paths);
}

void TestPathList::pathListReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("every path quoted") << "|/home/a/报价.doc|*|/home/a/my file.xls|"
                                       << QStringList{"/home/a/报价.doc", "/home/a/my file.xls"};
    QTest::newRow("blanks around") << "  /a.txt  *  |/b c|  " << QStringList{"/a.txt", "/b c"};
    // A star promises another item, so one at the end yields a last, empty path.
    QTest::newRow("star at the end") << "/a.txt*" << QStringList{"/a.txt", ""};
    // Outside bars a blank ends the item even without a star, which is why the writer quotes paths
    // that hold blanks.
    QTest::newRow("blank ends an item") << "/a b" << QStringList{"/a", "b"};
    QTest::newRow("only blanks") << "   " << QStringList{};
    QTest::newRow("quoted item with blank, then plain") << "|a b|*c" << QStringList{"a b", "c"};
    QTest::newRow("quoted item, star at the end") << "|x|*" << QStringList{"x", ""};
}

void TestPathList::pathListReading()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    QCOMPARE(ReadPathList(text), paths);
}

// The composers' form: every path quoted, so a reader of either form takes it back.
void TestPathList::fileListText_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("text");
    QTest::newRow("one document") << QStringList{"/home/a/b.txt"} << "|/home/a/b.txt|";
    QTest::newRow("two documents") << QStringList{"/doc/a.doc", "/b.txt"} << "|/doc/a.doc|*|/b.txt|";
    QTest::newRow("bar doubled") << QStringList{"/a|b"} << "|/a||b|";
    QTest::newRow("none") << QStringList{} << "";
}

void TestPathList::fileListText()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, text);
    QCOMPARE(FileListText(paths), text);
    QCOMPARE(ReadPathList(text), paths);
}

QTEST_MAIN(TestPathList)
#include "tst_pathlist.moc"
