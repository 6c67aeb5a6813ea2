/*
 * Checks how product lists become CSV text and how such text becomes products again. The template
 * and export tests compare generated text and need no database. The import tests go through
 * RunImport, which feeds text to a ProductCsvImport whose callbacks answer its question, record
 * its progress and store records through ProductStore. The test database starts with four
 * products, so the tests find imported ones by an ID above 4.
 */
#include "ProductTestDatabase.h"

#include "core/Gbk.h"
#include "records/ProductCsv.h"
#include "records/ProductGroups.h"
#include "records/ProductStore.h"

namespace {

// One import run against the database, with the question answered and the progress recorded.
struct ImportRun
{
    // The closing message of the run, which is the only sign of whether it was completed, stopped
    // or cancelled.
    QString result;
    int questions = 0;
    QList<int> positions;
};

// Imports text into group 20 on behalf of bob. A cancelAt of -1 matches no position, so by default
// the run is never cancelled.
ImportRun RunImport(TCommon &common, const QString &text, bool admin = false, bool answerContinue = true,
                    int cancelAt = -1)
{
    ImportRun run;
    // An empty group list has no names to offer, so the custom fields go by their fallback
    // captions, such as Cust1.
    ProductCsvImport import(ProductListFields(ProductGroupList().CustomCaptions(0)), 20, QStringLiteral("bob"), admin);
    ProductCsvImport::Callbacks callbacks;
    // The callbacks hold run by reference; that works because import.Run uses them before this
    // function returns.
    callbacks.askContinue = [&run, answerContinue] {
        ++run.questions;
        return answerContinue;
    };
    callbacks.progress = [&run, cancelAt](int position, int) {
        run.positions << position;
        // Returning true asks the import to stop after this position.
        return position == cancelAt;
    };
    // An ID of 0 makes Save add a new product instead of changing a stored one.
    callbacks.store = [&common](const QVariantMap &values) { ProductStore::Save(common, 0, values); };
    run.result = import.Run(text, callbacks);
    return run;
}

} // namespace

// Test functions create their own database where they need one, so no imported product carries
// over.
class TestProductCsv : public QObject
{
    Q_OBJECT

private slots:
    void templateHasThirtyOneCaptions()
    {
        const QString line = ProductTemplateLine(ProductGroupList().CustomCaptions(0));
        // Splitting at commas counts the captions correctly only because the template writes them
        // unquoted and none contains a comma.
        QCOMPARE(line.split(u',').size(), 31);
        QVERIFY(line.startsWith(QStringLiteral("商品编号,商品名称,描述,规格,单位,重量,颜色,负责人,进货价格,批发价格,零售价格,"
                                               "折扣,积分,链接,地区,Cust1,")));
        QVERIFY(line.endsWith(QStringLiteral(",DateCust5,备注")));
        QVERIFY(!line.contains(u'\n'));
        QStringList custom = ProductCustomPresets();
        QVERIFY(ProductTemplateLine(custom).contains(QStringLiteral(",自定义10,日期自定义1,")));
    }

    void exportQuotesAndDefusesFormulas()
    {
        // A text starting with = or @ gets an apostrophe in front so that a spreadsheet does not
        // run it, whereas -3.5 and +1 are numbers and stay as they are. Inner quotes are doubled,
        // and no line break follows the last row.
        const QByteArray bytes = ProductExportBytes({QStringLiteral("商品名称"), QStringLiteral("进货价格")},
                                                    {{QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("-3.5")},
                                                     {QStringLiteral("@SUM(A1)"), QStringLiteral("+1")}});
        QCOMPARE(Gbk::Decode(bytes), QStringLiteral("\"商品名称\",\"进货价格\"\r\n"
                                                     "\"'=HYPERLINK(\"\"x\"\")\",\"-3.5\"\r\n"
                                                     "\"'@SUM(A1)\",\"+1\""));
    }

    // An exported list imports back to the same products, formulas and Chinese text included, and
    // characters GBK lacks (an Ext-B character, an emoji) beside the euro sign.
    void roundTrip()
    {
        ProductTestDatabase db;
        const QList<ProductField> fields = ProductListFields();
        QStringList titles;
        for (const ProductField &field : fields)
            titles << field.caption;
        QStringList row;
        // Builds the row in the order of fields, the same order as titles, so values and captions
        // line up. The name holds a comma and quotes to test the quoting as well.
        for (const ProductField &field : fields) {
            if (field.name == QLatin1String("PdName"))
                row << QStringLiteral("乌龙茶\U00020000\U0001F375€, \"特级\"");
            else if (field.name == QLatin1String("PdDesc"))
                row << QStringLiteral("=1+1");
            else if (field.name == QLatin1String("InPrice"))
                row << QStringLiteral("12.5");
            else if (field.name == QLatin1String("Discount"))
                row << QStringLiteral("abc");
            else if (field.name == QLatin1String("DateCust2"))
                row << QStringLiteral("2026-12-16");
            else if (field.name == QLatin1String("UserId"))
                row << QStringLiteral("mallory");
            else
                row << QString();
        }
        // Read as the import reads a file: GBK, and GB18030 for what GBK lacks.
        const QString text = Gbk::DecodeWhole(ProductExportBytes(titles, {row, row}));
        const ImportRun run = RunImport(*db.common, text);
        QCOMPARE(run.result, QStringLiteral("导入完成"));
        QCOMPARE(run.positions, (QList<int>{2, 3}));
        const QStringList ids = db.Column(QStringLiteral("select ID from Produce where ID > 4 order by ID"));
        QCOMPARE(ids.size(), 2);
        const QVariantMap product = ProductStore::Load(*db.common, ids.first().toLongLong());
        QCOMPARE(product.value(QStringLiteral("PdName")).toString(), QStringLiteral("乌龙茶\U00020000\U0001F375€, \"特级\""));
        QCOMPARE(product.value(QStringLiteral("PdDesc")).toString(), QStringLiteral("=1+1"));
        QCOMPARE(product.value(QStringLiteral("InPrice")).toDouble(), 12.5);
        // An unreadable discount is stored as 0 and the run goes on, unlike an unreadable purchase
        // price, which ends it in badValueEndsTheRunWithItsReason.
        QCOMPARE(product.value(QStringLiteral("Discount")).toDouble(), 0.0);
        // A date without a time is stored as midnight.
        QCOMPARE(product.value(QStringLiteral("DateCust2")).toString(), QStringLiteral("2026-12-16 00:00:00"));
        QCOMPARE(product.value(QStringLiteral("GroupId")).toInt(), 20);
        // Not the administrator: the owner column of the file is not taken.
        QCOMPARE(product.value(QStringLiteral("UserId")).toString(), QStringLiteral("bob"));
    }

    void administratorKeepsTheFilesOwner()
    {
        ProductTestDatabase db;
        // With admin set, the owner column counts: the product belongs to carol, not to bob who
        // runs the import.
        RunImport(*db.common, QStringLiteral("商品名称,所属用户\r\n茶,carol\r\n"), true);
        QCOMPARE(db.Column(QStringLiteral("select UserId from Produce where PdName='茶'")),
                 QStringList{QStringLiteral("carol")});
    }

    void headerOnlyImportsNothing()
    {
        ProductTestDatabase db;
        const ImportRun run = RunImport(*db.common, ProductTemplateLine(ProductCustomPresets()));
        QCOMPARE(run.result, QStringLiteral("导入完成"));
        QCOMPARE(db.Count(QStringLiteral("Produce")), 4);
    }

    void shortRecordAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("go on") << true << "导入完成" << QStringList{QStringLiteral("甲"), QStringLiteral("丙")};
        QTest::newRow("stop") << false << "导入未完成" << QStringList{QStringLiteral("甲")};
    }
    void shortRecordAsks()
    {
        QFETCH(bool, answer);
        ProductTestDatabase db;
        // The second record has two of the header's four fields, which triggers the question. Yes
        // skips that record and goes on to 丙; no ends the run, with 甲 already stored.
        const ImportRun run =
            RunImport(*db.common, QStringLiteral("商品编号,商品名称,[-1-],未知\nX1,甲,a,b\nX2,乙\nX3,丙,c,d"), false, answer);
        QCOMPARE(run.questions, 1);
        QTEST(run.result, "result");
        QTEST(db.Column(QStringLiteral("select PdName from Produce where ID > 4 order by ID")), "names");
    }

    void cancelKeepsWhatWasStored()
    {
        ProductTestDatabase db;
        // Cancelled at position 2, the line of X1. X1 is stored all the same, so progress is
        // reported after a record is saved and before the next one is read in.
        const ImportRun run = RunImport(*db.common, QStringLiteral("商品编号\r\nX1\r\nX2\r\nX3\r\n"), false, true, 2);
        QCOMPARE(run.result, QStringLiteral("导入被中断"));
        QCOMPARE(db.Column(QStringLiteral("select PdCD from Produce where ID > 4")), QStringList{QStringLiteral("X1")});
    }

    void badValueEndsTheRunWithItsReason()
    {
        ProductTestDatabase db;
        const ImportRun run = RunImport(*db.common, QStringLiteral("商品编号,进货价格\nX1,1\nX2,abc\nX3,2"));
        QVERIFY2(run.result.startsWith(QStringLiteral("导入未完成\r\n原因：第3行 ")), qPrintable(run.result));
        QVERIFY(run.result.contains(QStringLiteral("abc")));
        QCOMPARE(db.Column(QStringLiteral("select PdCD from Produce where ID > 4")), QStringList{QStringLiteral("X1")});
    }
};

QTEST_MAIN(TestProductCsv)
#include "tst_productcsv.moc"
