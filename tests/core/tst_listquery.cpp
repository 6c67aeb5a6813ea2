/*
 * Checks the functions that build the SQL text of the list windows, and the load routine that runs
 * it. The text tests need no database: they compare whole strings, so spaces and line breaks count
 * as part of the result. LoadList is tested with a lambda in place of the real query, which
 * records the conditions it gets and fails a set number of times.
 */
#include "core/ListQuery.h"

#include <QtTest>

class TestListQuery : public QObject
{
    Q_OBJECT

private slots:
    // Empty conditions are skipped, and the others are each put in brackets and joined with "and".
    // The brackets keep an "or" inside one condition from reaching into the next.
    void whereClause_data()
    {
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("where");
        QTest::newRow("none") << QStringList{QString(), QString()} << QString();
        QTest::newRow("search only") << QStringList{QStringLiteral("a=1"), QString()}
                                     << QStringLiteral(" where  (a=1) ");
        QTest::newRow("user only") << QStringList{QString(), QStringLiteral(" userId='u1'")}
                                   << QStringLiteral(" where  ( userId='u1') ");
        QTest::newRow("three") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                               << QStringLiteral(" where  (a)  and  (b)  and  (c) ");
        QTest::newRow("gap") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}
                             << QStringLiteral(" where  (a)  and  (c) ");
    }
    void whereClause()
    {
        QFETCH(QStringList, conditions);
        QFETCH(QString, where);
        QCOMPARE(BuildWhereClause(conditions), where);
    }

    // Where clause and ordering are each put on a new line after the query, and a part that is
    // empty adds nothing, not even the line break.
    void selectText()
    {
        const QString order = QStringLiteral("order by [rDate] DESC");
        QCOMPARE(ListSelectText(QStringLiteral("select * from orders_v"), {QStringLiteral("a")}, order),
                 QStringLiteral("select * from orders_v\n where  (a) \norder by [rDate] DESC"));
        QCOMPARE(ListSelectText(QStringLiteral("select * from SmsSendLog"), {}, QString()),
                 QStringLiteral("select * from SmsSendLog"));
        // A query with its own ordering keeps it.
        QCOMPARE(ListSelectText(QStringLiteral("select * from t ORDER BY x"), {}, order),
                 QStringLiteral("select * from t ORDER BY x"));
    }

    // A single user ID is given bare and gets its quotes here, with inner quotes doubled. The
    // visible users are given already quoted and are joined as they are.
    void userConditions()
    {
        QCOMPARE(UserEqualsCondition(QStringLiteral("o'neil")), QStringLiteral(" userId='o''neil'"));
        QCOMPARE(VisibleUsersCondition({QStringLiteral("'u1'"), QStringLiteral("'u2'"), QStringLiteral("''")}),
                 QStringLiteral(" userId in('u1','u2','')"));
    }

    // Each row gives the first day of the period and the first day after it. The range is half
    // open, so times late on the last day are still found: for 2011-12-31 it ends before
    // 2012-01-01.
    void quickFilters_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const int day = int(QuickPeriod::Today), week = int(QuickPeriod::ThisWeek), month = int(QuickPeriod::ThisMonth);
        QTest::newRow("day") << day << QDate(2011, 5, 4) << "2011-05-04" << "2011-05-05";
        QTest::newRow("last day of year") << day << QDate(2011, 12, 31) << "2011-12-31" << "2012-01-01";
        // Weeks run Sunday to Saturday, as SQL Server counts them.
        QTest::newRow("week on wednesday") << week << QDate(2011, 5, 4) << "2011-05-01" << "2011-05-08";
        // A Sunday starts its own week, so 2011-05-08 gives a range that begins that day, while
        // the Saturday before still belongs to the week of 2011-05-01.
        QTest::newRow("week on sunday") << week << QDate(2011, 5, 8) << "2011-05-08" << "2011-05-15";
        QTest::newRow("week on saturday") << week << QDate(2011, 5, 7) << "2011-05-01" << "2011-05-08";
        QTest::newRow("week across year") << week << QDate(2012, 1, 1) << "2012-01-01" << "2012-01-08";
        QTest::newRow("month") << month << QDate(2011, 5, 31) << "2011-05-01" << "2011-06-01";
        QTest::newRow("december") << month << QDate(2011, 12, 5) << "2011-12-01" << "2012-01-01";
    }
    void quickFilters()
    {
        QFETCH(int, period);
        QFETCH(QDate, today);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QCOMPARE(QuickFilterCondition(QuickPeriod(period), QStringLiteral("rDate"), today),
                 QStringLiteral(" [rDate]>='") + from + QStringLiteral("' and [rDate]<'") + to + QStringLiteral("' "));
    }

    // Here both ends are included, and the last day runs to 23:59:59. The same date twice
    // therefore selects that whole day.
    void dateRange()
    {
        QCOMPARE(DateRangeCondition(QStringLiteral("CreateDate"), QDate(2011, 5, 3), QDate(2011, 5, 3)),
                 QStringLiteral(" [CreateDate]>= '2011-05-03' and  [CreateDate]<= '2011-05-03 23:59:59'"));
    }

    // Keys are written as quoted text even when they are numbers. An empty previous user leaves
    // the fromUserId assignment out of the hand-over statement.
    void statements()
    {
        QCOMPARE(DeleteByKeysSql(QStringLiteral("orders"), QStringLiteral("ID"), {QStringLiteral("3"), QStringLiteral("5")}),
                 QStringLiteral("delete from orders where [ID] in('3','5')"));
        QCOMPARE(HandOverSql(QStringLiteral("Remind"), QStringLiteral("u'2"), QString(), QStringLiteral("编号"),
                             {QStringLiteral("1")}),
                 QStringLiteral("update Remind set userId='u''2' where [编号] in ('1')"));
        QCOMPARE(HandOverSql(QStringLiteral("workList"), QStringLiteral("u2"), QStringLiteral("u1"), QStringLiteral("ID"),
                             {QStringLiteral("1"), QStringLiteral("2")}),
                 QStringLiteral("update workList set userId='u2',fromUserId='u1' where [ID] in ('1','2')"));
        QCOMPARE(CountLabelText(12), QStringLiteral("（共12条）"));
        QCOMPARE(DeleteQuestionText(2), QStringLiteral("是否确定要删除已经选中的2条记录？"));
    }

    // A failed load empties the search. It is tried again only if the window allows it and there
    // was a search to drop, and at most once: with five failures waiting, the list is opened twice
    // and reports two errors.
    void failedLoadEmptiesTheSearch_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("failures"); // how many opens fail before one succeeds
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("errors");
        QTest::newRow("success") << true << "a" << 0 << 1 << 0;
        QTest::newRow("reloads once without the search") << true << "a" << 1 << 2 << 1;
        QTest::newRow("second failure ends") << true << "a" << 5 << 2 << 2;
        QTest::newRow("no reload for this window") << false << "a" << 1 << 1 << 1;
        QTest::newRow("no search, no reload") << true << "" << 1 << 1 << 1;
    }
    void failedLoadEmptiesTheSearch()
    {
        QFETCH(bool, reload);
        QFETCH(QString, search);
        QFETCH(int, failures);
        QFETCH(int, opens);
        QFETCH(int, errors);
        ListFilters filters{search, QStringLiteral("u"), QString(), QString()};
        QList<QStringList> opened;
        // The lambda stands for opening the query: it returns an error text, or an empty string
        // for success. The attempt is recorded first, so with failures = 1 the first call sees
        // size 1 and fails, and the second sees 2 and succeeds.
        const QStringList reported = LoadList(filters, reload, [&](const QStringList &conditions) {
            opened << conditions;
            return opened.size() <= failures ? QStringLiteral("bad") : QString();
        });
        QCOMPARE(opened.size(), opens);
        QCOMPARE(reported.size(), errors);
        QCOMPARE(filters.search, failures > 0 ? QString() : search);
        // Only the search is dropped; the user condition must still be there in the last attempt,
        // or a reload would show rows of other users.
        QCOMPARE(opened.last().at(2), QStringLiteral("u"));
    }
};

QTEST_GUILESS_MAIN(TestListQuery)
#include "tst_listquery.moc"
