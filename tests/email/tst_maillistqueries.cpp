// The inbox's and the send log's list SQL, run on the embedded database.

#include "email/MailListQueries.h"
#include "tests/core/EmbeddedCommon.h"

#include <QtTest>

// Checks the SQL texts that InboxQueries and MailSendLogQueries build, partly as strings and
// partly by running them. A filter goes into WhereClause, and the clause that comes out goes into
// the statements for ticking, marking, deleting and loading. init gives every test a new database
// with two mails of bob and one of ann, so a statement that ignores its clause shows up as a
// change to ann's row.
class TestMailListQueries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    // Each mail becomes title:tick:state in the order of its number, so one comparison covers the
    // whole table.
    QStringList Inbox()
    {
        return db->Column(QStringLiteral("select 标题 || ':' || 选择 || ':' || 状态 from EmailReceive order by 编号"));
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        for (const char *row : {"('a', 'bob', 0)", "('b', 'bob', 1)", "('c', 'ann', 1)"})
            db->Run(QStringLiteral("insert into EmailReceive (标题, UserId, 选择) values ") + QString::fromLatin1(row));
    }
    void cleanup() { db.reset(); }

    void whereClauses_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("where");
        // Without any condition the clause is empty, with no bare "where" left over.
        QTest::newRow("none") << QString() << QString() << QString();
        QTest::newRow("user") << QString() << QStringLiteral("bob") << QStringLiteral(" where  (  userId='bob' ) ");
        // The quote in o'k is doubled, so the name stays inside its SQL string.
        QTest::newRow("both") << QStringLiteral("标题 like '%a%'") << QStringLiteral("o'k")
                              << QStringLiteral(" where  ( 标题 like '%a%' )  and  (  userId='o''k' ) ");
    }
    void whereClauses()
    {
        QFETCH(QString, search);
        QFETCH(QString, user);
        QFETCH(QString, where);
        QCOMPARE(InboxQueries::WhereClause(search, InboxQueries::UserFilter(user)), where);
    }

    void ticksOfTheUsersMail()
    {
        const QString where = InboxQueries::WhereClause(QString(), InboxQueries::UserFilter(QStringLiteral("bob")));
        // Bob's ticks 0 and 1 turn into 1 and 0; ann's mail c keeps its 1.
        db->Run(InboxQueries::InvertTicksSql(db->common->Dialect(), where));
        QCOMPARE(Inbox(), QStringList({"a:1:1", "b:0:1", "c:1:1"}));
        db->Run(InboxQueries::MarkTickedReadSql(where));
        QCOMPARE(Inbox(), QStringList({"a:1:2", "b:0:1", "c:1:1"}));
        QCOMPARE(db->Column(InboxQueries::TickedAddressesSql(where)).size(), 1);
        // Now a and b are both ticked and get deleted; c is ticked too but stays, being ann's.
        db->Run(InboxQueries::SetTicksSql(where, true));
        db->Run(InboxQueries::DeleteTickedSql(where));
        QCOMPARE(Inbox(), QStringList({"c:1:1"}));
        QVERIFY(InboxQueries::LoadSql(where).endsWith(QStringLiteral("order by 编号 DESC")));
        // An empty clause reaches every user's mail, so c loses its tick as well.
        db->Run(InboxQueries::SetTicksSql(QString(), false));
        QCOMPARE(Inbox(), QStringList({"c:0:1"}));
    }

    void sendLogWhereAndDelete()
    {
        QCOMPARE(MailSendLogQueries::WhereClause(MailSendLogQueries::StateFilter(2), QString(),
                                                 InboxQueries::UserFilter(QStringLiteral("bob"))),
                 QStringLiteral(" where  ( [状态]=2 )  and  (  userId='bob' ) "));
        // The address rows below refer to mails 1 and 2, the IDs these two rows get in a new
        // table.
        db->Run(QStringLiteral("insert into EmailSendLog (标题, 状态, UserId) values ('x', 1, 'bob'), ('y', 2, 'bob')"));
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, Email, UserId) values (1, 'a@x.cn', 'bob'), (2, 'b@x.cn', 'bob')"));
        const QString where = MailSendLogQueries::WhereClause(MailSendLogQueries::StateFilter(2), QString(), QString());
        QCOMPARE(db->Column(MailSendLogQueries::LoadSql(where)), QStringList({QStringLiteral("2")}));
        // Deleting mail x takes its address row along; y and its address stay.
        MailSendLogQueries::DeleteMails(*db->common, {1});
        QCOMPARE(db->Column(QStringLiteral("select 标题 from EmailSendLog")), QStringList({QStringLiteral("y")}));
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({QStringLiteral("b@x.cn")}));
    }
};

QTEST_MAIN(TestMailListQueries)
#include "tst_maillistqueries.moc"
