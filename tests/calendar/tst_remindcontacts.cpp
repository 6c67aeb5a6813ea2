// The contacts today's view reminds of, around the edges of the window of days.

#include "MemoTestDatabase.h"

#include "calendar/RemindContacts.h"

#include <QtTest>

// Checks how many days remain until a date's next yearly return, and which contacts are listed for
// a chosen day, a window of days after it and a tab. The first check runs over a table of dates;
// the others fill a new embedded database and compare the ids that come back, order included. Tab
// 0 takes both birthdays and work orders, 1 birthdays, 2 回访时间 and 3 签单时间.
class TestRemindContacts : public QObject
{
    Q_OBJECT

private slots:
    void daysToAnniversary_data();
    void daysToAnniversary();
    void birthdays();
    void workOrderTabs();
};

void TestRemindContacts::daysToAnniversary_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("days");
    QTest::newRow("same day") << QDate(1980, 12, 16) << QDate(2026, 12, 16) << 0;
    QTest::newRow("across the year end") << QDate(1980, 1, 2) << QDate(2026, 12, 28) << 5;
    // A common year has no 29 February, so the anniversary falls on the 28th: 2 days from the
    // 26th.
    QTest::newRow("29 February in a common year") << QDate(1980, 2, 29) << QDate(2027, 2, 26) << 2;
    QTest::newRow("29 February in a leap year") << QDate(1980, 2, 29) << QDate(2028, 2, 26) << 3;
    // A date just passed counts towards next year, 15 December 2027, and does not give -1.
    QTest::newRow("passed yesterday") << QDate(1980, 12, 15) << QDate(2026, 12, 16) << 364;
    QTest::newRow("another year") << QDate(1990, 3, 3) << QDate(2031, 3, 1) << 2;
}

void TestRemindContacts::daysToAnniversary()
{
    QFETCH(QDate, date);
    QFETCH(QDate, day);
    QFETCH(int, days);
    QCOMPARE(RemindContacts::DaysToAnniversary(date, day), days);
}

void TestRemindContacts::birthdays()
{
    EmbeddedCommon db;
    const qint64 newYear = InsertContact(db, u"元"_qs, u"bob"_qs, QDateTime(QDate(1980, 1, 2), QTime(0, 0)));
    const qint64 leap = InsertContact(db, u"闰"_qs, u"bob"_qs, QDateTime(QDate(1984, 2, 29), QTime(0, 0)));
    const qint64 shared = InsertContact(db, u"共"_qs, QString(), QDateTime(QDate(1970, 12, 30), QTime(0, 0)));
    // Has the same birthday as the contact without an owner, so only the owner ann can keep it out
    // of the lists.
    InsertContact(db, u"他人"_qs, u"ann"_qs, QDateTime(QDate(1970, 12, 30), QTime(0, 0)));
    InsertContact(db, u"无生日"_qs);
    // 2 January is 5 days off, 30 December 2. The nearer one comes second, so the ids are not
    // ordered by nearness.
    QCOMPARE(RemindContacts::ContactIds(*db.common, QDate(2026, 12, 28), 7, 1), (QList<qint64>{newYear, shared}));
    // The last day of the window counts: 30 December is exactly 2 days off.
    QCOMPARE(RemindContacts::ContactIds(*db.common, QDate(2026, 12, 28), 2, 1), (QList<qint64>{shared}));
    QCOMPARE(RemindContacts::ContactIds(*db.common, QDate(2027, 2, 28), 0, 1), (QList<qint64>{leap}));
    QCOMPARE(RemindContacts::ContactIds(*db.common, QDate(2035, 1, 2), 0, 0), (QList<qint64>{newYear}));
    QVERIFY(RemindContacts::ContactIds(*db.common, QDate(2035, 1, 2), 0, 2).isEmpty());
}

void TestRemindContacts::workOrderTabs()
{
    EmbeddedCommon db;
    const qint64 visit = InsertContact(db, u"回访"_qs);
    const qint64 signing = InsertContact(db, u"签单"_qs);
    const qint64 foreign = InsertContact(db, u"他人"_qs, u"ann"_qs);
    const QVariant day = db.common->Dialect().BindValue(QDateTime(QDate(2020, 6, 1), QTime(0, 0)));
    db.Run(u"insert into workList (LinkManId, 回访时间, 回访时间_提醒) values (?, ?, 1)"_qs, {visit, day});
    db.Run(u"insert into workList (LinkManId, 签单时间, 签单时间_提醒) values (?, ?, 1)"_qs, {signing, day});
    // The reminder mark is 0, so this date must not bring the contact into tab 3.
    db.Run(u"insert into workList (LinkManId, 签单时间, 签单时间_提醒) values (?, ?, 0)"_qs, {visit, day});
    db.Run(u"insert into workList (LinkManId, 回访时间, 回访时间_提醒) values (?, ?, 1)"_qs, {foreign, day});
    // Six years after the stored day: work order dates return yearly, as birthdays do.
    const QDate chosen(2026, 6, 1);
    QCOMPARE(RemindContacts::ContactIds(*db.common, chosen, 0, 0), (QList<qint64>{visit, signing}));
    QCOMPARE(RemindContacts::ContactIds(*db.common, chosen, 0, 2), (QList<qint64>{visit}));
    QCOMPARE(RemindContacts::ContactIds(*db.common, chosen, 0, 3), (QList<qint64>{signing}));
    QVERIFY(RemindContacts::ContactIds(*db.common, chosen, 0, 1).isEmpty());
    QVERIFY(RemindContacts::ContactIds(*db.common, chosen.addDays(1), 0, 0).isEmpty());
}

QTEST_MAIN(TestRemindContacts)
#include "tst_remindcontacts.moc"
