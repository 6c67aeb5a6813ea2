// The contact grid's saved layout as text: written and read back, refused whole when damaged or
// written by something else, and laid over a grid whose columns changed since.

#include "contacts/GridLayoutText.h"

#include <QtTest>

// Covers the text form of the grid layout in three steps: a layout written by WriteGridLayout must
// come back unchanged from ReadGridLayout, damaged text must give no layout at all, and
// ArrangeColumns must merge a saved column order with the grid's present columns. The two
// table-driven tests take their cases from the slot with the same name plus _data. None of them
// needs a window or a database.
class TestGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void writtenLayoutReadsBack();
    void damagedOrForeignTextIsRefused_data();
    void damagedOrForeignTextIsRefused();
    void arrangeKeepsSavedOrderAndPlacesNewColumns_data();
    void arrangeKeepsSavedOrderAndPlacesNewColumns();
};

void TestGridLayout::writtenLayoutReadsBack()
{
    GridLayoutState layout;
    layout.rowHeight = 24;
    // The third name contains a space, a comma, quotes and a bar. Comma and bar also separate
    // entries and fields in the text, so an unescaped name would be split on reading. Its width of
    // 0 must survive too: zero is valid, while a negative width is refused.
    layout.columns = {{QStringLiteral("姓名"), 90, true},
                      {QStringLiteral("选择"), 32, true},
                      {QStringLiteral("备 注,\"甲\"|乙"), 0, false}};
    const std::optional<GridLayoutState> read = ReadGridLayout(WriteGridLayout(layout));
    QVERIFY(read);
    QCOMPARE(read->rowHeight, 24);
    // Checked before the loop, which indexes three columns.
    QCOMPARE(read->columns.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read->columns[i].name, layout.columns[i].name);
        QCOMPARE(read->columns[i].width, layout.columns[i].width);
        QCOMPARE(read->columns[i].visible, layout.columns[i].visible);
    }
}

void TestGridLayout::damagedOrForeignTextIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("header state") << QStringLiteral("AAAA/wAAAAAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    QTest::newRow("other program") << QStringLiteral("[Columns]\nWidth=100");
    QTest::newRow("no row height") << QStringLiteral("姓名|90|1,单位|140|1");
    QTest::newRow("bad row height") << QStringLiteral("#RowHeight|abc,姓名|90|1");
    QTest::newRow("huge row height") << QStringLiteral("#RowHeight|90000,姓名|90|1");
    // The last entry has two fields where name, width and flag are needed.
    QTest::newRow("cut entry") << QStringLiteral("#RowHeight|22,姓名|9");
    QTest::newRow("negative width") << QStringLiteral("#RowHeight|22,姓名|-5|1");
    QTest::newRow("huge width") << QStringLiteral("#RowHeight|22,姓名|999999|1");
    QTest::newRow("bad flag") << QStringLiteral("#RowHeight|22,姓名|90|yes");
    // Both entries are well formed; only the repeated name makes the text invalid.
    QTest::newRow("twice") << QStringLiteral("#RowHeight|22,姓名|90|1,姓名|80|1");
}

void TestGridLayout::damagedOrForeignTextIsRefused()
{
    QFETCH(QString, text);
    QVERIFY(!ReadGridLayout(text));
}

void TestGridLayout::arrangeKeepsSavedOrderAndPlacesNewColumns_data()
{
    QTest::addColumn<QStringList>("design");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("expected");
    const QStringList design{"选择", "姓名", "性别", "单位"};
    QTest::newRow("same columns") << design << QStringList{"选择", "单位", "姓名", "性别"}
                                  << QStringList{"选择", "单位", "姓名", "性别"};
    // 自定义1 follows 单位 in the design, but 单位 was saved first. The new column still lands at the
    // end, not beside 单位.
    QTest::newRow("column added") << QStringList{"选择", "姓名", "性别", "单位", "自定义1"}
                                  << QStringList{"单位", "选择", "姓名", "性别"}
                                  << QStringList{"单位", "选择", "姓名", "性别", "自定义1"};
    QTest::newRow("column added in the middle") << design << QStringList{"选择", "单位", "姓名"}
                                                << QStringList{"选择", "单位", "姓名", "性别"};
    // 旧列 is saved but no longer in the design, so it is left out and the others keep their saved
    // order.
    QTest::newRow("column dropped") << QStringList{"选择", "姓名"} << QStringList{"姓名", "旧列", "选择"}
                                    << QStringList{"姓名", "选择"};
    QTest::newRow("nothing saved") << design << QStringList{} << design;
}

void TestGridLayout::arrangeKeepsSavedOrderAndPlacesNewColumns()
{
    QFETCH(QStringList, design);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, expected);
    GridLayoutState layout;
    // Width and visibility are the same for each column because only the order of names is
    // compared.
    for (const QString &name : saved)
        layout.columns << GridColumnState{name, 50, true};
    QCOMPARE(ArrangeColumns(design, layout), expected);
}

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
