// The embedded database's bound statement against the Qt driver's QSqlQuery on the same
// database: what each value becomes, and the text of each refusal.

#include "core/BoundStatement.h"
#include "core/CommonSqlError.h"
#include "core/SqlDialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// Tests and helpers reach the connection by this name, so it stays apart from Qt's default
// connection.
const char *const BoundConnection = "boundstatement";

// The stored type and SQL literal of every row of t, in order.
QStringList StoredValues(const QSqlDatabase &database)
{
    // typeof and quote together tell apart values that read alike as text: the number 5 gives
    // "integer 5", the text gives "text '5'", and a null and an empty text differ as well.
    // Ordering by rowid gives the rows in the order of insertion.
    QSqlQuery rows(database);
    rows.exec(QStringLiteral("select typeof(v) || ' ' || quote(v) from t order by rowid"));
    QStringList values;
    while (rows.next())
        values << rows.value(0).toString();
    return values;
}

// The text of the refusal of the insert of value into t, or empty when it was written.
QString Refusal(BoundStatement &statement, const QVariant &value)
{
    // Binding and running are both inside the try, so a refusal raised at either step is caught.
    // Position 0 is the first placeholder.
    try {
        statement.Bind(0, value);
        statement.Exec();
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

} // namespace

// Runs the same work through two forms of a bound statement: QueryBoundStatement, which serves as
// the reference, and the one SqliteDialect prepares. Results are mostly compared between the two
// rather than with fixed texts, so the tests ask for agreement.
class TestBoundStatement : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. A database in memory lives only as long as its
    // connection, so each of them starts with an empty t.
    void init()
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), BoundConnection);
        database.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(database.open());
        QSqlQuery query(database);
        // Column v has no declared type, so SQLite converts nothing on storing and the type that
        // was bound stays visible. Column w has a default, so inserts that name v alone pass its
        // not null and check rules.
        QVERIFY(query.exec(QStringLiteral("create table t (v, w text not null default 'x' check (w <> 'bad'))")));
        // The index covers only rows where v is 'twice'; other values may repeat, which the tests
        // need because both statements insert the same value.
        QVERIFY(query.exec(QStringLiteral("create unique index t_v on t (v) where v = 'twice'")));
        QVERIFY(query.exec(QStringLiteral("create trigger t_refuse before insert on t when new.v = '拒绝' "
                                          "begin select raise(abort, '拒绝此行'); end")));
    }
    // The connection can be removed cleanly only when no handle or query uses it; those of the
    // tests are locals and are gone by now.
    void cleanup() { QSqlDatabase::removeDatabase(BoundConnection); }

    // The first row a look-up reads gives each column as the driver's QSqlQuery gives it, in
    // both forms of the statement; no row gives none.
    void firstRowReadsAsTheDriver()
    {
        QSqlDatabase database = QSqlDatabase::database(BoundConnection);
        QSqlQuery query(database);
        QVERIFY(query.exec(QStringLiteral("create table r (k integer, name text, price real, note text, data blob)")));
        // This row brings a quote inside text, a fraction, a null text and bytes with a zero among
        // them; the next has an empty text, a negative number and null bytes.
        QVERIFY(query.exec(QStringLiteral("insert into r values (7, '王五 O''Neil', 2.5, null, x'00ff41')")));
        QVERIFY(query.exec(QStringLiteral("insert into r values (8, '', -1, 'x', null)")));
        const QString sql = QStringLiteral("select k, name, price, note, data from r where k=? or name=?");
        // The dialect is a temporary that ends with this line, while the statement is used to the
        // end of the test.
        const std::unique_ptr<BoundStatement> sqlite = SqliteDialect().Prepare(database, sql);
        QueryBoundStatement generic(database, sql);
        for (const int key : {7, 8}) {
            QSqlQuery expected(database);
            QVERIFY(expected.prepare(sql));
            expected.addBindValue(key);
            // This text matches no name, so the row is picked by k alone, while the second
            // placeholder still has to be bound.
            expected.addBindValue(QStringLiteral("无"));
            QVERIFY(expected.exec() && expected.next());
            // The same two statements serve key 7, key 8 and later key 9 without being prepared
            // again, so each run must start afresh after a row has been read.
            for (BoundStatement *statement : {sqlite.get(), static_cast<BoundStatement *>(&generic)}) {
                statement->Bind(0, key);
                statement->Bind(1, QStringLiteral("无"));
                QVERIFY(statement->ExecFirstRow());
                for (int column = 0; column < 5; ++column) {
                    // Nulls are compared separately because a null and an empty text both give an
                    // empty string from toString.
                    QCOMPARE(statement->Value(column).isNull(), expected.value(column).isNull());
                    QCOMPARE(statement->Value(column).toString(), expected.value(column).toString());
                }
            }
        }
        for (BoundStatement *statement : {sqlite.get(), static_cast<BoundStatement *>(&generic)}) {
            statement->Bind(0, 9);
            statement->Bind(1, QStringLiteral("无"));
            // Key 9 has no row: the call returns false, and Value must give null rather than a
            // column of row 8 from the run before.
            QVERIFY(!statement->ExecFirstRow());
            QVERIFY(statement->Value(0).isNull());
        }
    }

    void valuesAreStoredAsTheDriverStoresThem_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("no value") << QVariant();
        // A null text and the empty text in the next row are different values to SQLite, NULL and
        // '', and must not be merged.
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("张三 abc"));
        // The string borrows a longer literal and covers its first 11 characters, with " tail"
        // directly behind. Code that looked for a terminator instead of using the length would
        // store too much.
        QTest::newRow("text without a copy of its own")
            << QVariant(QString::fromRawData(reinterpret_cast<const QChar *>(u"13800138000 tail"), 11));
        // The first two characters lie outside the basic plane: each is a surrogate pair in UTF-16
        // and four bytes in UTF-8.
        QTest::newRow("text beyond the basic plane") << QVariant(QString::fromUtf8("𠀀姓 \xe2\x82\xac"));
        // Half a surrogate pair is no valid text. The test fixes no particular result, just that
        // both statements store the same one.
        QTest::newRow("lone high surrogate") << QVariant(QString(QChar(0xD800)) + QStringLiteral("ab"));
        QTest::newRow("lone low surrogate") << QVariant(QStringLiteral("a") + QChar(0xDC00));
        // The zero character stands in the middle, so the text must be passed with its length or
        // "b" would be lost.
        QTest::newRow("text with a nul") << QVariant(QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"));
        QTest::newRow("int") << QVariant(-7);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("double") << QVariant(2.5);
        // 2 to the power of 40, 1099511627776, does not fit in 32 bits.
        QTest::newRow("large integer") << QVariant(qlonglong(1) << 40);
        // Larger than 2147483647, so it would turn negative if it passed through a signed 32-bit
        // integer.
        QTest::newRow("unsigned") << QVariant(4000000000u);
        QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 2, 28), QTime(10, 0, 1, 5)));
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("time") << QVariant(QTime(8, 30));
    }
    void valuesAreStoredAsTheDriverStoresThem()
    {
        QFETCH(QVariant, value);
        const QSqlDatabase database = QSqlDatabase::database(BoundConnection);
        const QString insert = QStringLiteral("insert into t (v) values (?)");
        QueryBoundStatement query(database, insert);
        const std::unique_ptr<BoundStatement> bound = SqliteDialect().Prepare(database, insert);
        // The reference runs first, so stored[0] is its row and stored[1] is that of the SQLite
        // statement.
        for (BoundStatement *statement : {static_cast<BoundStatement *>(&query), bound.get()}) {
            statement->Bind(0, value);
            statement->Exec();
        }
        const QStringList stored = StoredValues(database);
        // Checked before the two rows are indexed, as a missing row would otherwise be read past
        // the end of the list.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1], stored[0]);
    }

    // A value bound again at a position replaces the one before, of whatever type, and a run with
    // its values bound anew stores those.
    void aValueBoundAgainReplacesTheOneBefore()
    {
        const QSqlDatabase database = QSqlDatabase::database(BoundConnection);
        const QString insert = QStringLiteral("insert into t (v, w) values (?, ?)");
        QueryBoundStatement query(database, insert);
        const std::unique_ptr<BoundStatement> bound = SqliteDialect().Prepare(database, insert);
        for (BoundStatement *statement : {static_cast<BoundStatement *>(&query), bound.get()}) {
            statement->Bind(0, QStringLiteral("甲"));
            statement->Bind(1, QStringLiteral("乙"));
            // Replaces a text with a number before the run, so 甲 and 乙 must never reach the table.
            statement->Bind(0, 5);
            statement->Bind(1, QStringLiteral("丙"));
            statement->Exec();
            // A second run of the same statement, this time from number back to text at position
            // 0.
            statement->Bind(0, QStringLiteral("丁"));
            statement->Bind(1, QStringLiteral("戊"));
            statement->Exec();
        }
        QSqlQuery rows(database);
        QVERIFY(rows.exec(QStringLiteral("select group_concat(quote(v) || ' ' || quote(w), '|') from t")));
        QVERIFY(rows.next());
        // Each statement adds the same two rows, so the pair appears twice. The 5 without quotes
        // shows that it was stored as a number.
        QCOMPARE(rows.value(0).toString(), QStringLiteral("5 '丙'|'丁' '戊'|5 '丙'|'丁' '戊'"));
    }

    void refusalsReadAsTheDriverWordsThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        // Each row of the table trips one rule of t: the trigger, the partial unique index, not
        // null, or the check. The last two bind to w and give v the harmless value 'a'.
        QTest::newRow("trigger") << QStringLiteral("insert into t (v) values (?)") << QVariant(QStringLiteral("拒绝"));
        QTest::newRow("unique") << QStringLiteral("insert into t (v) values (?)") << QVariant(QStringLiteral("twice"));
        QTest::newRow("not null") << QStringLiteral("insert into t (v, w) values ('a', ?)") << QVariant(QString());
        QTest::newRow("check") << QStringLiteral("insert into t (v, w) values ('a', ?)") << QVariant(QStringLiteral("bad"));
    }
    void refusalsReadAsTheDriverWordsThem()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        const QSqlDatabase database = QSqlDatabase::database(BoundConnection);
        // Gives the "unique" row something to collide with; the other rows are not affected by it.
        QSqlQuery(database).exec(QStringLiteral("insert into t (v) values ('twice')"));
        QueryBoundStatement query(database, sql);
        const std::unique_ptr<BoundStatement> bound = SqliteDialect().Prepare(database, sql);
        // The expected wording is taken from the reference during the run, so it need not be
        // written out here.
        const QString expected = Refusal(query, value);
        // Without this check two inserts that were both accepted would compare equal as empty
        // texts.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Refusal(*bound, value), expected);
        // The refused statement runs again.
        const qsizetype rows = StoredValues(database).size();
        // 好 breaks none of the four rules, whether it is bound to v or to w, so a refusal now
        // could only be left over from the failed run.
        QCOMPARE(Refusal(*bound, QVariant(QStringLiteral("好"))), QString());
        QCOMPARE(StoredValues(database).size(), rows + 1);
    }

    void aStatementThatCannotBePreparedReadsAsTheDriverWordsIt()
    {
        const QSqlDatabase database = QSqlDatabase::database(BoundConnection);
        const QString sql = QStringLiteral("insert into missing (v) values (?)");
        QString expected;
        try {
            // The constructor itself prepares the statement, so the missing table is reported
            // here, before any value is bound.
            QueryBoundStatement query(database, sql);
        } catch (const SqlError &error) {
            expected = error.Text();
        }
        // Proves that an error was caught at all and that it names the missing table.
        QVERIFY(expected.contains(QStringLiteral("missing")));
        try {
            SqliteDialect().Prepare(database, sql);
            // Reached only when preparing raised nothing; QFAIL records the failure and leaves the
            // test.
            QFAIL("prepared");
        } catch (const SqlError &error) {
            QCOMPARE(error.Text(), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestBoundStatement)
#include "tst_boundstatement.moc"
