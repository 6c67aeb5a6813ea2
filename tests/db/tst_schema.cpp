// A new embedded database built from nothing: tables, views, installed rows, collation,
// identities and the order view's triggers.

#include "db/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Thirty-two lower-case hexadecimal digits, a form CreateEmbedded accepts and stores unchanged.
const QString kAdminMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");

// Makes lists of names comparable whatever their order or case. Names that differ only in case
// fall together, so a caller that cares about duplicates has to compare the sizes as well.
QSet<QString> LowerSet(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(name.toLower());
    return set;
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each row of its data, so a
// test starts with the installed rows alone and sees nothing another one inserted.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsEveryTableAndView();
    void installedRows_data();
    void installedRows();
    void adminCarriesGivenDigest();
    void refusesBadDigest_data();
    void refusesBadDigest();
    void refusesNonEmptyDatabase();
    void everyTextColumnIgnoresCase();
    void textComparesWithoutCase_data();
    void textComparesWithoutCase();
    void defaults_data();
    void defaults();
    void identityCountsUp_data();
    void identityCountsUp();
    void identityFollowsInstalledRows();
    void clientSeqHoldsUnsignedValues();
    void ordersViewReadsJoinedColumns();
    void viewsOfferColumnsTheirReadersUse_data();
    void viewsOfferColumnsTheirReadersUse();
    void insertUpdateDeleteThroughOrdersView();
    void orderSumTotalsPerContact();
    void remindViewMatchesWholeContactNumbers();
    void workListViewJoinsCustomerAndProduct();

private:
    QSqlDatabase NewDatabase();
    void Exec(const QString &sql);
    QVariant Scalar(const QString &sql);

    // The database init creates for the running test; Exec and Scalar work on this one only, so a
    // test that opens another has to query it itself.
    QSqlDatabase m_db;
    // Names of the connections opened since the last cleanup. Its size numbers the next one, and
    // cleanup removes what is listed here.
    QStringList m_connections;
};

// The first call in a test, made by init, opens "schema0"; a test that asks for another database
// gets "schema1". The name is recorded before opening, so that cleanup finds it.
QSqlDatabase TestSchema::NewDatabase()
{
    const QString name = QStringLiteral("schema%1").arg(m_connections.size());
    m_connections.append(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // SQLite gives each connection to :memory: a database of its own, so a second one is empty
    // although m_db is already filled.
    db.setDatabaseName(QStringLiteral(":memory:"));
    // QVERIFY returns without a value and so does not fit a function that returns a database;
    // qFatal ends the program instead.
    if (!db.open())
        qFatal("cannot open an in-memory database");
    return db;
}

void TestSchema::init()
{
    m_db = NewDatabase();
    QString error;
    QVERIFY2(Schema::CreateEmbedded(m_db, kAdminMd5, &error), qPrintable(error));
}

void TestSchema::cleanup()
{
    // The member has to let go of its connection first: removeDatabase warns when a QSqlDatabase
    // of that name is still in use. Databases and queries local to a test are out of scope by now.
    m_db = QSqlDatabase();
    for (const QString &name : std::as_const(m_connections))
        QSqlDatabase::removeDatabase(name);
    m_connections.clear();
}

// QFAIL marks the test as failed but returns from this helper only, so the statements after the
// call in the test still run.
void TestSchema::Exec(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text() + QStringLiteral(": ") + sql));
}

// Gives the first column of the first row. When the statement fails or finds no row, it warns and
// returns an invalid QVariant, which callers converting at once read as 0 or as an empty string.
QVariant TestSchema::Scalar(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(sql) || !query.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    return query.value(0);
}

void TestSchema::createsEveryTableAndView()
{
    QStringList tables = m_db.tables(QSql::Tables);
    // SQLite's own: the counters of AUTOINCREMENT and the planner's statistics.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    tables.removeAll(QStringLiteral("sqlite_stat1"));
    QCOMPARE(LowerSet(tables), LowerSet(Schema::TableNames()));
    // The sets above would hide a name listed twice or two names differing only in case; the plain
    // counts do not.
    QCOMPARE(tables.size(), Schema::TableNames().size());
    QCOMPARE(LowerSet(m_db.tables(QSql::Views)), LowerSet(Schema::ViewNames()));
}

void TestSchema::installedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("fixed number classes") << "select count(*) from NumType where 编号 in (3,4,5)" << QVariant(3);
    QTest::newRow("mail states") << "select count(*) from RecEmailStatus" << QVariant(2);
    // The root's number itself is read here, because the public and personal groups in the next
    // rows name 1 as their parent.
    QTest::newRow("contact root is group 1")
        << "select 编号 from addrbookgroup where 分组名称='全部联系人' and 父级分组编号=0" << QVariant(1);
    QTest::newRow("public contacts are shared under the root")
        << "select 父级分组编号 from addrbookgroup where 分组名称='公共地址簿' and userid=''" << QVariant(1);
    QTest::newRow("admin's personal group")
        << "select count(*) from addrbookgroup where 分组名称='个人地址簿' and 父级分组编号=1 and userid='admin'"
        << QVariant(1);
    QTest::newRow("work-record root")
        << "select count(*) from knowledgegroup where Title='全部知识' and ParentId=0" << QVariant(1);
    QTest::newRow("shared memo root")
        << "select count(*) from remindGroup where Title='全部备忘' and ParentId=0 and userId=''" << QVariant(1);
    // Seven rights add up to 7 when each is 1. A null in any of them would make the whole sum
    // null, which reads as 0.
    QTest::newRow("admin has every right")
        << "select smsP+faxP+voiceP+phoneP+recPlayP+logDelP+emailP from userInfo where UserId='admin'"
        << QVariant(7);
    QTest::newRow("admin only user") << "select count(*) from userInfo" << QVariant(1);
}

void TestSchema::installedRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, expected);
    // Both sides are brought to one integer type before comparing. No row expects 0, so a query
    // that fails, and therefore reads as 0, cannot pass.
    QCOMPARE(Scalar(sql).toLongLong(), expected.toLongLong());
}

void TestSchema::adminCarriesGivenDigest()
{
    QCOMPARE(Scalar(QStringLiteral("select Password from userInfo where UserId='admin'")).toString(), kAdminMd5);

    // A second database is needed because CreateEmbedded refuses one that already has its tables,
    // as m_db does.
    QSqlDatabase other = NewDatabase();
    QString error;
    QVERIFY2(Schema::CreateEmbedded(other, QStringLiteral("ABCDEF0123456789ABCDEF0123456789"), &error),
             qPrintable(error));
    QSqlQuery query(QStringLiteral("select Password from userInfo where UserId='admin'"), other);
    QVERIFY(query.next());
    // The digest went in with capitals and must come out in lower case. QCOMPARE on strings minds
    // the case, whereas a condition on a NOCASE column would accept either spelling.
    QCOMPARE(query.value(0).toString(), QStringLiteral("abcdef0123456789abcdef0123456789"));
}

void TestSchema::refusesBadDigest_data()
{
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("0123456789abcdef");
    QTest::newRow("too long") << kAdminMd5 + QStringLiteral("0");
    // This row and the next are 32 characters long with only the last one wrong, so a check of the
    // length alone would let them through.
    QTest::newRow("not hexadecimal") << QStringLiteral("0123456789abcdef0123456789abcdeg");
    QTest::newRow("quote") << QStringLiteral("0123456789abcdef0123456789abcde'");
}

void TestSchema::refusesBadDigest()
{
    QFETCH(QString, digest);
    QSqlDatabase other = NewDatabase();
    QString error;
    QVERIFY(!Schema::CreateEmbedded(other, digest, &error));
    QVERIFY(!error.isEmpty());
    // A refusal must leave no table behind. Since a database with tables is refused too, leftovers
    // would block another try with a proper digest.
    QVERIFY(other.tables(QSql::Tables).isEmpty());
}

void TestSchema::refusesNonEmptyDatabase()
{
    QString error;
    // init has already filled m_db, so this is a second creation on the same database, with a
    // digest that is valid; only the existing content can be the reason for refusing.
    QVERIFY(!Schema::CreateEmbedded(m_db, kAdminMd5, &error));
    QVERIFY(!error.isEmpty());
    // Still the one installed user: the refused call neither added admin again nor emptied the
    // table.
    QCOMPARE(Scalar(QStringLiteral("select count(*) from userInfo")).toInt(), 1);
}

// Every text column of every table is declared with COLLATE NOCASE (one column per line).
void TestSchema::everyTextColumnIgnoresCase()
{
    // Finds the type as a whole word in any case: "UserName NVARCHAR(50)" matches, while a column
    // called Context of type int does not, as no word begins at its "text".
    static const QRegularExpression textType(QStringLiteral("\\b(N?VARCHAR|N?CHAR|N?TEXT)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // SQLite keeps the text of each CREATE TABLE with its line breaks, which is what lets the test
    // look at the columns line by line.
    QSqlQuery query(QStringLiteral("select name, sql from sqlite_master where type='table'"), m_db);
    int textColumns = 0;
    while (query.next()) {
        const QStringList lines = query.value(1).toString().split(u'\n');
        // The first line holds the table's name and not a column. A statement of a single line,
        // such as that of SQLite's own sqlite_sequence, leaves nothing to check.
        for (const QString &line : lines.mid(1)) {
            if (!textType.match(line).hasMatch())
                continue;
            ++textColumns;
            QVERIFY2(line.contains(QStringLiteral("COLLATE NOCASE")),
                     qPrintable(query.value(0).toString() + QStringLiteral(": ") + line));
        }
    }
    // Guards against a pass in which nothing was looked at: if the split or the pattern stopped
    // matching, the loop would check no column and complain of none.
    QVERIFY(textColumns > 250);
}

// Each row stores a value in one spelling and looks it up in another, so the count is 1 only if
// the column's collation applies. SQLite's NOCASE folds the ASCII letters alone.
void TestSchema::textComparesWithoutCase_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("count");
    // Asked with IN, which in SQLite compares by the collation of its left side, here the column.
    QTest::newRow("user id") << "insert into userInfo (UserId, UserName) values ('Alice', 'A')"
                             << "select count(*) from userInfo where UserId in ('ALICE')";
    QTest::newRow("contact name") << "insert into addrbook (姓名) values ('Tom Lee')"
                                   << "select count(*) from addrbook where 姓名='tom LEE'";
    QTest::newRow("queue address") << "insert into EmailSendQueue (Email) values ('A@Example.com')"
                                   << "select count(*) from EmailSendQueue where Email='a@example.COM'";
    // The two halves of the id swap their case between the insert and the search, so an exact
    // comparison would fail in both.
    QTest::newRow("call-log id") << "insert into CallLog (ID) values ('0123456789ABCDEF0123456789abcdef')"
                                 << "select count(*) from CallLog where ID='0123456789abcdef0123456789ABCDEF'";
    QTest::newRow("scheme owner form") << "insert into QueryScm (FormName) values ('AddrBookForm')"
                                       << "select count(*) from QueryScm where FormName='addrbookform'";
}

void TestSchema::textComparesWithoutCase()
{
    QFETCH(QString, insert);
    QFETCH(QString, count);
    Exec(insert);
    QCOMPARE(Scalar(count).toInt(), 1);
}

// Each insert leaves out the column that is then read, so the value found is the one the table's
// declaration supplies.
void TestSchema::defaults_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("expected");
    QTest::newRow("queued number is marked for sending")
        << "insert into sendqueue (姓名) values ('x')" << "select 发送 from sendqueue" << 1;
    QTest::newRow("queued address is marked for sending")
        << "insert into EmailSendQueue (Email) values ('x@y')" << "select 发送 from EmailSendQueue" << 1;
    QTest::newRow("contact is not ticked")
        << "insert into addrbook (姓名) values ('x')" << "select 选择 from addrbook" << 0;
    QTest::newRow("received SMS is not ticked")
        << "insert into smsreceive (短信内容) values ('x')" << "select 选择 from smsreceive" << 0;
    QTest::newRow("received mail is not ticked")
        << "insert into EmailReceive (标题) values ('x')" << "select 选择 from EmailReceive" << 0;
    QTest::newRow("mail settings send 20 per message")
        << "insert into EMailSet (UserId) values ('u')" << "select SendMaxCount from EMailSet" << 20;
    // The condition on the user is needed here because userInfo already holds admin, who has his
    // rights set.
    QTest::newRow("new user has no rights")
        << "insert into userInfo (UserId) values ('u')" << "select smsP from userInfo where UserId='u'" << 0;
}

void TestSchema::defaults()
{
    QFETCH(QString, insert);
    QFETCH(QString, read);
    QFETCH(int, expected);
    Exec(insert);
    const QVariant value = Scalar(read);
    // A column without a default would be null, and toInt turns null into 0; without this check
    // the rows expecting 0 would pass for it.
    QVERIFY(!value.isNull());
    QCOMPARE(value.toInt(), expected);
}

// Tables where the program's rows get their numbers from the database. A table belongs here only
// if nothing is installed in it, since the first number must be 1.
void TestSchema::identityCountsUp_data()
{
    QTest::addColumn<QString>("insert");
    QTest::newRow("sendqueue") << "insert into sendqueue (姓名) values ('x')";
    QTest::newRow("smssendlog") << "insert into smssendlog (短信内容) values ('x')";
    QTest::newRow("addrbook") << "insert into addrbook (姓名) values ('x')";
    QTest::newRow("workList") << "insert into workList (WorkId) values ('x')";
    QTest::newRow("UserAddrBookOpLog") << "insert into UserAddrBookOpLog (LinkMan) values ('x')";
    QTest::newRow("FaxSendLog") << "insert into FaxSendLog (标题) values ('x')";
    QTest::newRow("mmssendlog") << "insert into mmssendlog (标题) values ('x')";
    QTest::newRow("EmailReceive") << "insert into EmailReceive (标题) values ('x')";
    QTest::newRow("Remind") << "insert into Remind (提醒标题) values ('x')";
    QTest::newRow("KnowLedgeFile") << "insert into KnowLedgeFile (FileName) values ('x')";
}

void TestSchema::identityCountsUp()
{
    QFETCH(QString, insert);
    QSqlQuery query(m_db);
    QVERIFY2(query.exec(insert), qPrintable(query.lastError().text()));
    // Taken before the same query object runs again, as the next insert replaces it.
    const qint64 first = query.lastInsertId().toLongLong();
    QVERIFY(query.exec(insert));
    const qint64 second = query.lastInsertId().toLongLong();
    QCOMPARE(first, 1);
    QCOMPARE(second, first + 1);
}

void TestSchema::identityFollowsInstalledRows()
{
    QSqlQuery query(m_db);
    // The bracketed name and its capitals are accepted by SQLite, which ignores the case of table
    // names.
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO [AddrBookGroup] (分组名称,父级分组编号,userId) Values('个人地址簿',1,'bob')")));
    // The installed groups, namely the root, the public one and admin's personal one, take the
    // numbers up to 3, so bob's is 4. In knowledgegroup only the root comes before, which makes
    // the next one 2.
    QCOMPARE(query.lastInsertId().toInt(), 4);
    QVERIFY(query.exec(QStringLiteral("insert into knowledgegroup (ParentId, Title) values (1, 'g')")));
    QCOMPARE(query.lastInsertId().toInt(), 2);
}

// The numbers lie above 2147483647, the largest signed 32-bit value, and 4294967295 is the largest
// unsigned one. They must come back positive and whole, hence toLongLong for the value read.
void TestSchema::clientSeqHoldsUnsignedValues()
{
    Exec(QStringLiteral("insert into FaxSendLogNumbers (ID, ClientSeq) values (1, 3123595999)"));
    Exec(QStringLiteral("insert into StatusReport (ClientSeq) values (4294967295)"));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from FaxSendLogNumbers where ClientSeq=3123595999")).toInt(), 1);
    QCOMPARE(Scalar(QStringLiteral("select ClientSeq from StatusReport")).toLongLong(), Q_INT64_C(4294967295));

    // In SendLogNumbers the same column holds a list as text, each number between bars of its own.
    // Searching with the bars finds whole numbers only: |3123596001| is found, while |312359600|
    // would not be.
    const QString list = QStringLiteral("|3123595999||3123596001|");
    Exec(QStringLiteral("insert into SendLogNumbers (短信编号, ClientSeq) values (1, '%1')").arg(list));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from SendLogNumbers where ClientSeq like '%|3123596001|%'")).toInt(), 1);
}

void TestSchema::ordersViewReadsJoinedColumns()
{
    // The numbers 7 and 3 are given explicitly so that the order below can refer to this contact
    // and product.
    Exec(QStringLiteral("insert into addrbook (编号, 姓名, 单位, 移动电话1, 固定电话1, 会员卡号) "
                        "values (7, '张三', '北方公司', '13800000000', '010-12345678', 'VIP9')"));
    Exec(QStringLiteral("insert into Produce (ID, PdCD, PdName, Barcode) values (3, 'P-1', '手机壳', '6901')"));
    Exec(QStringLiteral("insert into orders (ID, OrderId, LinkManId, ProduceId, Amount, UserId) "
                        "values ('A0000000000000000000000000000001', '240101120000', 7, 3, 12.5, 'admin')"));
    // The view has names of its own for some columns: 手机 comes from 移动电话1, 电话 from 固定电话1, 商品编号
    // from PdCD and 商品条码 from Barcode.
    QSqlQuery query(QStringLiteral("select 姓名, 单位, 手机, 电话, 会员卡号, 商品编号, 商品名称, 商品条码, Amount "
                                   "from orders_v"),
                    m_db);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("张三"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("北方公司"));
    QCOMPARE(query.value(2).toString(), QStringLiteral("13800000000"));
    QCOMPARE(query.value(3).toString(), QStringLiteral("010-12345678"));
    QCOMPARE(query.value(4).toString(), QStringLiteral("VIP9"));
    QCOMPARE(query.value(5).toString(), QStringLiteral("P-1"));
    QCOMPARE(query.value(6).toString(), QStringLiteral("手机壳"));
    QCOMPARE(query.value(7).toString(), QStringLiteral("6901"));
    QCOMPARE(query.value(8).toDouble(), 12.5);
    // One order gives one row; the joins must not multiply it.
    QVERIFY(!query.next());
    // The stored values are P-1 and VIP9. Finding them in lower case shows that the view's columns
    // keep the collation of the tables behind them, which a computed column would lose.
    QCOMPARE(Scalar(QStringLiteral("select count(*) from orders_v where 商品编号 = 'p-1' and 会员卡号 = 'vip9'")).toInt(), 1);

    // An order whose contact is gone still lists.
    Exec(QStringLiteral("delete from addrbook"));
    // An inner join would drop the order and give 0; the contact's columns have to turn null
    // instead.
    QCOMPARE(Scalar(QStringLiteral("select count(*) from orders_v where 姓名 is null")).toInt(), 1);
}

// Only the presence of the names is tested, so a view may have more columns than listed. A column
// that is renamed or dropped in a view fails here under its own name.
void TestSchema::viewsOfferColumnsTheirReadersUse_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("orders_v") << "orders_v"
        << QStringList{"ID", "OrderId", "ProduceId", "姓名", "单位", "手机", "电话", "会员卡号", "商品编号",
                       "商品名称", "商品条码", "rDate", "SalePrice", "discount", "SettlementPrice", "Amount",
                       "OtherFee", "Nums", "payType", "payMode", "InvoiceTitle", "InvoiceState", "RecordMan",
                       "SendDate", "MobileNums", "Phone", "Receiver", "Address", "PostCode", "Nt", "OrderState",
                       "InteScm", "IntePol", "InteTranPol", "Inte", "TranInte", "BalInte", "LinkManId", "UserId"};
    QTest::newRow("workList_v") << "workList_v"
        << QStringList{"ID", "WorkId", "LinkManId", "工单类型", "姓名", "单位", "手机", "电话", "地址", "ProduceId",
                       "商品编号", "商品名称", "商品条码", "客户需求", "呈报价格", "报价时间", "商品或服务名称",
                       "客户反应", "销售人员", "员工工号", "回访时间", "客户意向", "成交可能", "签单时间", "成交焦点",
                       "服务方式", "服务开始日期", "客户约定日期", "计划完成日期", "实际完成日期", "客户服务分类",
                       "客户来源", "工单状态", "事件判断", "领导意见", "CreateDate", "UserId", "FromUserId"};
    QTest::newRow("OrderSum_V") << "OrderSum_V"
        << QStringList{"LinkManId", "amount_s", "Inte_s", "TranInte_s", "BalInte_s"};
    QTest::newRow("Remind_V") << "Remind_V" << QStringList{"编号", "姓名", "LinkManId", "UserId"};
}

void TestSchema::viewsOfferColumnsTheirReadersUse()
{
    QFETCH(QString, view);
    QFETCH(QStringList, columns);
    // For a view that does not exist the record is empty, so the first column asked for already
    // fails.
    const QSqlRecord record = m_db.record(view);
    for (const QString &column : columns)
        QVERIFY2(record.contains(column), qPrintable(view + QStringLiteral(".") + column));
}

// SQLite cannot write to a joined view by itself; triggers on it carry each statement over to the
// orders table, which is why the results are read from orders and not from the view.
void TestSchema::insertUpdateDeleteThroughOrdersView()
{
    const QString id = QStringLiteral("B0000000000000000000000000000002");
    QSqlQuery insert(m_db);
    // No contact 7 exists in this database, so the insert must go through without one.
    QVERIFY(insert.prepare(QStringLiteral(
        "insert into orders_v (ID, OrderId, LinkManId, rDate, SendDate, Amount, Nt, UserId) "
        "values (:id, '240102090000', 7, '2024-01-02 09:00:00', '2024-01-03', 99.5, '送货上门', 'bob')")));
    insert.bindValue(QStringLiteral(":id"), id);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    QSqlQuery row(QStringLiteral("select OrderId, LinkManId, rDate, Amount, Nt, UserId from orders where ID='%1'").arg(id),
                  m_db);
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("240102090000"));
    QCOMPARE(row.value(1).toInt(), 7);
    QCOMPARE(row.value(2).toString(), QStringLiteral("2024-01-02 09:00:00"));
    QCOMPARE(row.value(3).toDouble(), 99.5);
    QCOMPARE(row.value(4).toString(), QStringLiteral("送货上门"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("bob"));

    // Sets two columns only. The trigger has to leave the others as they were, which the unchanged
    // Nt shows further down.
    Exec(QStringLiteral("update orders_v set Amount = 120, OrderState = '已处理' where ID = '%1'").arg(id));
    QCOMPARE(Scalar(QStringLiteral("select Amount from orders where ID='%1'").arg(id)).toDouble(), 120.0);
    QCOMPARE(Scalar(QStringLiteral("select OrderState from orders where ID='%1'").arg(id)).toString(),
             QStringLiteral("已处理"));
    QCOMPARE(Scalar(QStringLiteral("select Nt from orders where ID='%1'").arg(id)).toString(), QStringLiteral("送货上门"));

    // The id begins with B and is passed as b, so the row is found only if the comparison ignores
    // case on the way through the view as well.
    Exec(QStringLiteral("delete from orders_v where ID = '%1'").arg(id.toLower()));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from orders")).toInt(), 0);
}

// Contact 7 has two orders: 10 + 5.5 = 15.5, 10 + 5 = 15, 2 + 0 = 2 and 8 + 5 = 13. The 100 of
// contact 8 must not get into these sums, and each contact has a single row.
void TestSchema::orderSumTotalsPerContact()
{
    Exec(QStringLiteral("insert into orders (ID, LinkManId, Amount, Inte, TranInte, BalInte) values ('1', 7, 10, 10, 2, 8)"));
    Exec(QStringLiteral("insert into orders (ID, LinkManId, Amount, Inte, TranInte, BalInte) values ('2', 7, 5.5, 5, 0, 5)"));
    Exec(QStringLiteral("insert into orders (ID, LinkManId, Amount, Inte, TranInte, BalInte) values ('3', 8, 100, 1, 1, 0)"));
    QSqlQuery query(QStringLiteral("select amount_s, Inte_s, TranInte_s, BalInte_s from OrderSum_V where LinkManId = 7"), m_db);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toDouble(), 15.5);
    QCOMPARE(query.value(1).toDouble(), 15.0);
    QCOMPARE(query.value(2).toDouble(), 2.0);
    QCOMPARE(query.value(3).toDouble(), 13.0);
    QVERIFY(!query.next());
}

// Contact 1 must not match a memo linked to contacts 12 and 21.
void TestSchema::remindViewMatchesWholeContactNumbers()
{
    // As text, 1 and 2 both occur inside "12,21", so a plain substring search would list 甲 and 丁
    // too.
    Exec(QStringLiteral("insert into addrbook (编号, 姓名) values (1, '甲'), (12, '乙'), (21, '丙'), (2, '丁')"));
    Exec(QStringLiteral("insert into Remind (编号, 提醒标题, LinkManIds, UserId) values (5, 't', '12,21', 'admin')"));
    // A memo linked to nobody must give no row at all; the loop below accepts memo 5 only.
    Exec(QStringLiteral("insert into Remind (编号, 提醒标题, LinkManIds, UserId) values (6, 't', '', 'admin')"));
    // The view has one row for each linked contact; sorting by contact puts 乙 (12) before 丙 (21),
    // the order the comparison expects.
    QSqlQuery query(QStringLiteral("select 编号, 姓名 from Remind_V order by LinkManId"), m_db);
    QStringList names;
    while (query.next()) {
        QCOMPARE(query.value(0).toInt(), 5);
        names.append(query.value(1).toString());
    }
    QCOMPARE(names, (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
    // Searching memos by a contact's name goes through a subquery, so a memo counts once however
    // many of its contacts match.
    QCOMPARE(Scalar(QStringLiteral("select count(*) from Remind where 编号 in (select 编号 from Remind_V where 姓名 like '%丙%')")).toInt(), 1);
}

void TestSchema::workListViewJoinsCustomerAndProduct()
{
    Exec(QStringLiteral("insert into addrbook (编号, 姓名, 地址) values (4, '李四', '上海路1号')"));
    Exec(QStringLiteral("insert into Produce (ID, PdName) values (9, '打印机')"));
    // No ID is given, so the first work list gets 1. Of the two reminder columns read below only
    // one is filled.
    Exec(QStringLiteral("insert into workList (WorkId, LinkManId, ProduceId, 工单类型, 回访时间_提醒) "
                        "values ('240101080000', 4, 9, '售后服务', 1)"));
    QSqlQuery query(QStringLiteral("select ID, 姓名, 地址, 商品名称, 工单类型, 回访时间_提醒, 签单时间_提醒 from workList_v"), m_db);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toLongLong(), 1);
    QCOMPARE(query.value(1).toString(), QStringLiteral("李四"));
    QCOMPARE(query.value(2).toString(), QStringLiteral("上海路1号"));
    QCOMPARE(query.value(3).toString(), QStringLiteral("打印机"));
    QCOMPARE(query.value(4).toString(), QStringLiteral("售后服务"));
    QCOMPARE(query.value(5).toInt(), 1);
    // The reminder left out of the insert stays null and does not pick up the 1 of its neighbour.
    QVERIFY(query.value(6).isNull());
}

// Supplies a main with a QCoreApplication, which Qt needs for loading its SQL drivers, and without
// any GUI.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
