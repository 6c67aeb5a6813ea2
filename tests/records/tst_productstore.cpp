/*
 * Checks the product records' SQL builders, field conversions and store calls. The pure functions
 * (list filter text, picture kind, link, field value) run from data tables: Qt Test calls each
 * _data slot first, then the slot of the same name once per row. The delete, move, picture and
 * save tests each build their own ProductTestDatabase, so what one test writes or deletes cannot
 * reach another. These tests read the tables back with plain SQL or through ProductStore, so they
 * check stored rows as well as returned values.
 */
#include "ProductTestDatabase.h"

#include "core/CommonListSession.h"
#include "core/ListQuery.h"
#include "records/ProduceFrm.h"
#include "records/ProductStore.h"

class TestProductStore : public QObject
{
    Q_OBJECT

private slots:
    void whereClause_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        // The expected texts are exact, double spaces included. Conditions come in the fixed order
        // search, user, group, each in its own parentheses and joined by "and"; an empty filter
        // adds nothing, and with all three empty the where line is left out too.
        const QString base = QStringLiteral("select * from Produce");
        const QString order = QStringLiteral("\norder by [ID] ASC");
        QTest::newRow("none") << "" << "" << "" << base + order;
        QTest::newRow("group") << "10,11" << "" << "" << base + "\n where  ([GroupId] in(10,11)) " + order;
        QTest::newRow("all three") << "12" << "PdName like '%a%'" << " userId in('admin')"
                                   << base + "\n where  (PdName like '%a%')  and  ( userId in('admin'))  and  ([GroupId] in(12)) " + order;
        QTest::newRow("search and user") << "" << "PdCD='A1'" << " userId='bob'"
                                         << base + "\n where  (PdCD='A1')  and  ( userId='bob') " + order;
        QTest::newRow("group and user") << "20" << "" << " userId='bob'"
                                        << base + "\n where  ( userId='bob')  and  ([GroupId] in(20)) " + order;
    }
    void whereClause()
    {
        QFETCH(QString, group);
        QFETCH(QString, search);
        QFETCH(QString, user);
        ListFilters filters;
        filters.group = ProductGroupCondition(group);
        filters.search = search;
        filters.user = user;
        const QString sql =
            ListSelectText(QStringLiteral("select * from Produce"), filters.Conditions(), QStringLiteral("order by [ID] ASC"));
        // Line ends are brought to "\n" on a copy before comparing, so the rows above hold whether
        // the builder breaks lines with "\r\n" or "\n".
        QTEST(QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), "sql");
    }

    void deleteTakesFilesInOneTransaction()
    {
        ProductTestDatabase db;
        CommonListSession session(*db.common);
        // One delete per table, in the order ProductDeleteTables gives them. That order matters:
        // the file rows go before the products they belong to.
        auto deleteSql = [](const QStringList &keys) {
            QStringList statements;
            for (const ListTable &table : ProductDeleteTables())
                statements << DeleteByKeysSql(table.table, table.keyColumn, keys);
            return statements;
        };
        const QStringList statements = deleteSql({QStringLiteral("3"), QStringLiteral("1")});
        QCOMPARE(statements,
                 (QStringList{QStringLiteral("delete from ProduceFile where [ProduceId] in('3','1')"),
                              QStringLiteral("delete from Produce where [ID] in('3','1')")}));
        // ExecSqlBatch answers with the error text, so an empty string means every statement ran.
        QCOMPARE(session.ExecSqlBatch(statements), QString());
        QCOMPARE(db.Column(QStringLiteral("select ID from Produce order by ID")),
                 (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
        QCOMPARE(db.Column(QStringLiteral("select ID from ProduceFile")), QStringList{QStringLiteral("3")});
        // A failing product delete brings the files back.
        db.Run(QStringLiteral("create trigger keep_products before delete on Produce "
                              "begin select raise(abort, 'locked'); end"));
        // Product 4 still exists, so the trigger fires on the batch's second statement, when the
        // file delete has already run. The unchanged count below therefore depends on the
        // rollback.
        QVERIFY(!session.ExecSqlBatch(deleteSql({QStringLiteral("4")})).isEmpty());
        QCOMPARE(db.Count(QStringLiteral("ProduceFile")), 1);
    }

    void moveSetsTheGroup()
    {
        ProductTestDatabase db;
        const QString sql = MoveProductsSql({QStringLiteral("1"), QStringLiteral("4")}, 12);
        QCOMPARE(sql, QStringLiteral("update Produce set groupId=12 where [ID] in('1','4')"));
        db.Run(sql);
        // Product 3 was not among the moved keys: it is in group 12 from the start, and the move
        // must leave it there.
        QCOMPARE(db.Column(QStringLiteral("select ID from Produce where GroupId=12 order by ID")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    }

    void pictureKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0xxxx\xFF\xD9", 10) << true;
        // The start bytes alone are not enough; the stream must also end with FF D9.
        QTest::newRow("jpeg start without end") << QByteArray("\xFF\xD8\xFF\xE0xxxx", 8) << false;
        // The length is given because the bytes contain zeros: without it QByteArray would stop at
        // the first one and keep 3 bytes of 6.
        QTest::newRow("bmp") << QByteArray("BM\x36\x00\x00\x00", 6) << false;
        QTest::newRow("too short") << QByteArray("\xFF\xD8", 2) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void pictureKind()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, jpeg);
        QCOMPARE(IsJpegStream(bytes), jpeg);
        // Whatever is not a JPEG stream is named BMP, even empty or cut-off data.
        QCOMPARE(QByteArray(PictureFormat(bytes)), jpeg ? QByteArray("JPG") : QByteArray("BMP"));
    }

    void pictureStoredAndCleared()
    {
        ProductTestDatabase db;
        // The zero in the third place shows that the picture is stored as binary: handled as a C
        // string it would come back 2 bytes long.
        const QByteArray bytes("\xFF\xD8\x00\x01\xFF\xD9", 6);
        ProductStore::SetPicture(*db.common, 2, bytes);
        QCOMPARE(ProductStore::Picture(*db.common, 2), bytes);
        ProductStore::SetPicture(*db.common, 2, QByteArray());
        QVERIFY(ProductStore::Picture(*db.common, 2).isEmpty());
        // Picture gives empty bytes after clearing, which alone would not tell a null from a
        // zero-length value; the query checks that the column is null.
        QCOMPARE(db.Column(QStringLiteral("select count(*) from Produce where ID=2 and Picture is null")),
                 QStringList{QStringLiteral("1")});
    }

    void linkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        // An empty url means the link is refused.
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << "http://shop.example.cn/a?b=1" << "http://shop.example.cn/a?b=1";
        QTest::newRow("https upper") << "HTTPS://example.cn" << "https://example.cn";
        // Surrounding blanks are trimmed and a missing scheme becomes http. The absolute path
        // below has no scheme either, yet must be refused.
        QTest::newRow("bare host") << " www.example.cn/p " << "http://www.example.cn/p";
        QTest::newRow("file url") << "file:///usr/bin/xterm" << "";
        QTest::newRow("absolute path") << "/usr/bin/xterm" << "";
        QTest::newRow("windows path") << "c:\\tools\\run.exe" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("empty") << "" << "";
    }
    void linkOpensOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(QString, url);
        const QUrl result = ProductLinkUrl(link);
        QCOMPARE(result.isValid() ? result.toString() : QString(), url);
    }

    void valuesKeepTheirKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("valid");
        const int money = int(ProductFieldKind::Money), number = int(ProductFieldKind::Number),
                  date = int(ProductFieldKind::Date);
        // Money stays text, so 0.1 is not turned into a binary fraction; a number, by contrast,
        // becomes a double.
        QTest::newRow("money keeps its digits") << money << "0.1" << QVariant(QStringLiteral("0.1")) << true;
        QTest::newRow("money plus sign") << money << "+12.50" << QVariant(QStringLiteral("12.50")) << true;
        QTest::newRow("money text") << money << "abc" << QVariant() << false;
        // Empty money is valid and gives a null value, while "abc" gives no value at all. The
        // valid column keeps these two apart.
        QTest::newRow("money empty") << money << "" << QVariant() << true;
        QTest::newRow("number") << number << "12.5" << QVariant(12.5) << true;
        QTest::newRow("number text") << number << "abc" << QVariant() << false;
        QTest::newRow("date") << date << "2026-12-16" << QVariant(QDateTime(QDate(2026, 12, 16), QTime(0, 0))) << true;
        QTest::newRow("date text") << date << "soon" << QVariant() << false;
    }
    void valuesKeepTheirKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(bool, valid);
        const std::optional<QVariant> result =
            ProductFieldValue(ProductField{QStringLiteral("F"), QStringLiteral("F"), ProductFieldKind(kind)}, text);
        // A failed QCOMPARE returns from the test, so the result is dereferenced below only when
        // it holds a value.
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, value);
    }

    void saveAddsAndUpdates()
    {
        ProductTestDatabase db;
        // Key 0 adds a product and returns its new key. The last field name is no column of the
        // table, so the add can succeed only if Save leaves it out of the statement.
        const qint64 id = ProductStore::Save(
            *db.common, 0,
            {{QStringLiteral("PdName"), QStringLiteral("绿茶")}, {QStringLiteral("RetailPrice"), QStringLiteral("3.35")},
             {QStringLiteral("DateCust1"), QDateTime(QDate(2027, 1, 2), QTime(0, 0))},
             {QStringLiteral("GroupId"), 11}, {QStringLiteral("Picture; drop table Produce"), 1}});
        QVERIFY(id > 4);
        QVariantMap stored = ProductStore::Load(*db.common, id);
        QCOMPARE(stored.value(QStringLiteral("PdName")).toString(), QStringLiteral("绿茶"));
        QCOMPARE(stored.value(QStringLiteral("RetailPrice")).toString(), QStringLiteral("3.35"));
        // The date is stored as text with its time, midnight written out as 00:00:00.
        QCOMPARE(stored.value(QStringLiteral("DateCust1")).toString(), QStringLiteral("2027-01-02 00:00:00"));
        // With an existing key only the fields passed are written: the name changes and GroupId,
        // not passed, is still 11.
        ProductStore::Save(*db.common, id, {{QStringLiteral("PdName"), QStringLiteral("红茶")}});
        stored = ProductStore::Load(*db.common, id);
        QCOMPARE(stored.value(QStringLiteral("PdName")).toString(), QStringLiteral("红茶"));
        QCOMPARE(stored.value(QStringLiteral("GroupId")).toInt(), 11);
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same unit.
QTEST_MAIN(TestProductStore)
#include "tst_productstore.moc"
