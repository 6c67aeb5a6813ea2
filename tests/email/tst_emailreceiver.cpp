// Receiving mailboxes from a loopback POP3 server into the inbox.

#include "core/Gbk.h"
#include "core/WindowOpeners.h"
#include "email/EmailWindows.h"
#include "email/MailReceiveRun.h"
#include "LoopbackServer.h"
#include "AcceptMessage.h"
#include "tests/core/EmbeddedCommon.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

namespace {

// The file name without ".eml" is the id the server gives the message. A failed QVERIFY returns
// from this helper only: the test is marked as failed, but its caller goes on.
void PlaceRawMessage(LoopbackServer &server, const QString &uidl, const QByteArray &text)
{
    QFile file(server.dir.filePath(uidl + QStringLiteral(".eml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Subject and body are both in GBK, the subject as a base64 encoded word, so a test that reads
// them back checks the decoding of each. The body is the subject followed by 的正文 and a line end:
// 第一封 is stored as "第一封的正文\r\n".
void PlaceMessage(LoopbackServer &server, const QString &uidl, const QString &subject)
{
    PlaceRawMessage(server, uidl,
                    "From: sender@example.cn\r\nTo: me@example.cn\r\nSubject: =?gbk?B?" + Gbk::Encode(subject).toBase64()
                        + "?=\r\nContent-Type: text/plain; charset=gbk\r\n\r\n"
                        + Gbk::Encode(subject + QStringLiteral("的正文")) + "\r\n");
}

MailboxRow Mailbox(int id, int port, const QString &password = QStringLiteral("p"))
{
    MailboxRow row;
    row.id = id;
    row.email = QStringLiteral("box%1@example.cn").arg(id);
    row.pop3Addr = QStringLiteral("127.0.0.1");
    row.pop3Port = port;
    row.pop3User = QStringLiteral("u");
    row.pop3Password = password;
    // The test server offers no encryption; the user allowed the password in clear.
    row.pop3Trust.plainLogin = true;
    return row;
}

// Another program writing to the same database file: it holds the write lock for a while.
class OtherWriter : public QThread
{
public:
    OtherWriter(QString file, int holdMs) : file_(std::move(file)), holdMs_(holdMs) {}
    // Released once the insert has been tried, whether or not it worked, so that the waiting test
    // cannot hang on a failure.
    QSemaphore locked;
    // Written by the thread; read it only after wait() has returned.
    bool ok = false;

protected:
    void run() override
    {
        {
            // Opened inside run(), since a Qt database connection may be used only in the thread
            // that created it.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
            database.setDatabaseName(file_);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QSqlQuery query(database);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would leave
            // it until the first write.
            ok = database.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE"))
                 && query.exec(QStringLiteral("insert into EmailSendQueue (Email, UserId) values ('w@example.cn', 'ann')"));
            locked.release();
            // The transaction stays open for this time, so any other writer meets a locked
            // database.
            msleep(holdMs_);
            ok = ok && query.exec(QStringLiteral("COMMIT"));
        }
        // Comes after the inner block has destroyed the query and the connection object; Qt warns
        // of a connection still in use when it is removed earlier.
        QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
    }

private:
    QString file_;
    int holdMs_;
};

} // namespace

// Most tests here put message files into the folder of a loopback server, receive them, and then
// compare what the run reported with what it left behind: the rows of EmailReceive, the known ids
// in EmailReceiveUidl and the files still in the folder. ReceiveAll() returns the number of
// messages gone through or a failure code, while Stored counts the ones newly written, so the two
// may differ.
class TestEmailReceiver : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    QStringList Subjects() { return db->Column(QStringLiteral("select 标题 from EmailReceive order by 编号")); }
    // A message deleted on the server has lost its file, so the files that remain are the messages
    // still waiting.
    static int Left(LoopbackServer &server) { return int(QDir(server.dir.path()).entryList({QStringLiteral("*.eml")}).size()); }

private slots:
    // Runs before each test and each data row, so triggers, stored mail and known ids never carry
    // over from one to the next.
    void init() { db = std::make_unique<EmbeddedCommon>(); }
    void cleanup() { db.reset(); }

    void storesThenDeletes()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("a1"), QStringLiteral("第一封"));
        PlaceMessage(server, QStringLiteral("a2"), QStringLiteral("第二封"));
        PlaceMessage(server, QStringLiteral("a3"), QStringLiteral("第三封"));
        {
            // The receiver's scope closes before the folder is counted: in POP3, DELE only marks a
            // message and the server removes it after QUIT, so the session has to be over by then.
            EmailReceiver receiver(*db->common, Mailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), 3);
            QCOMPARE(receiver.Stored, 3);
        }
        QCOMPARE(Subjects(), QStringList({QStringLiteral("第一封"), QStringLiteral("第二封"), QStringLiteral("第三封")}));
        QCOMPARE(db->Column(QStringLiteral("select 邮件内容 from EmailReceive")).first(), QStringLiteral("第一封的正文\r\n"));
        QCOMPARE(Left(server), 0);
    }

    // The connection breaks after the second message came: the next run stores nothing twice.
    void brokenConnectionStoresNothingTwice()
    {
        {
            // The script drops the connection after the second RETR, so b1 and b2 arrive and b3
            // does not.
            LoopbackServer cut(PELMARK_TEST_POP3_SERVER, {QStringLiteral("--cut-after-retr"), QStringLiteral("2")});
            QVERIFY(cut.IsRunning());
            for (const char *uidl : {"b1", "b2", "b3"})
                PlaceMessage(cut, QString::fromLatin1(uidl), QString::fromLatin1(uidl));
            EmailReceiver receiver(*db->common, Mailbox(1, cut.port));
            // The result is the failure code although two messages were kept; only Stored tells of
            // them.
            QCOMPARE(receiver.ReceiveAll(), EmailReceiver::ReceiveFailed);
            QVERIFY(receiver.LastError.startsWith(QStringLiteral("邮件接收失败。\r\n原因:")));
            QCOMPARE(receiver.Stored, 2);
            // The same mailbox again, now without the break.
            LoopbackServer server(PELMARK_TEST_POP3_SERVER);
            for (const char *uidl : {"b1", "b2", "b3"})
                PlaceMessage(server, QString::fromLatin1(uidl), QString::fromLatin1(uidl));
            // Another server on another port, but the same mailbox id and the same message ids: b1
            // and b2 must be recognised by these and not by the connection.
            EmailReceiver again(*db->common, Mailbox(1, server.port));
            QCOMPARE(again.ReceiveAll(), 3);
            // All three are gone through, two are already known, so 3 - 2 = 1 is new.
            QCOMPARE(again.Stored, 1);
        }
        QCOMPARE(Subjects(), QStringList({QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")}));
    }

    // The link drops after the second message came and meanwhile another client takes the first:
    // in a new session "DELE 2" would hit the third message, never stored. No command runs
    // outside the session that listed the numbers, so the third stays on the server.
    void noDeletionInAnotherSession()
    {
        LoopbackServer cut(PELMARK_TEST_POP3_SERVER,
                           {QStringLiteral("--cut-after-retr"), QStringLiteral("2"), QStringLiteral("--take-first-after-cut")});
        QVERIFY(cut.IsRunning());
        for (const char *uidl : {"c1", "c2", "c3"})
            PlaceMessage(cut, QString::fromLatin1(uidl), QString::fromLatin1(uidl));
        {
            EmailReceiver receiver(*db->common, Mailbox(1, cut.port));
            QCOMPARE(receiver.ReceiveAll(), EmailReceiver::ReceiveFailed);
            QCOMPARE(receiver.Stored, 2);
        }
        // c1 is missing because the other client took it. c2 is still there although it is stored,
        // since the broken session deleted nothing. After c1 has gone, a new session would number
        // c2 as 1 and c3 as 2, which is how a late "DELE 2" would lose c3.
        QCOMPARE(QDir(cut.dir.path()).entryList({QStringLiteral("*.eml")}), QStringList({QStringLiteral("c2.eml"), QStringLiteral("c3.eml")}));
        QCOMPARE(Subjects(), QStringList({QStringLiteral("c1"), QStringLiteral("c2")}));
    }

    // UIDL is optional: a server that refuses it has its messages numbered from STAT, each stored
    // before it is deleted. A refused store leaves its message on the server; a connection cut
    // after two messages leaves all three (no QUIT), the two stored ones known next time;
    // a refused LIST of the mailbox ends it before any message.
    void serverWithoutUidl_data()
    {
        // These options go to the server script, except "refuse", which is a mark for the test
        // itself and asks for a trigger in the database.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("error");
        const QStringList all{QStringLiteral("n1.eml"), QStringLiteral("n2.eml"), QStringLiteral("n3.eml")};
        QTest::newRow("all") << QStringList() << 3 << 3 << QStringList() << QString();
        // The refused message still counts as gone through, hence 3 beside 2 stored, and n2 alone
        // keeps its file.
        QTest::newRow("store refused") << QStringList({QStringLiteral("refuse")}) << 3 << 2
                                       << QStringList({QStringLiteral("n2.eml")}) << QString();
        QTest::newRow("cut after two") << QStringList({QStringLiteral("--cut-after-retr"), QStringLiteral("2")})
                                       << EmailReceiver::ReceiveFailed << 2 << all
                                       << QStringLiteral("邮件接收失败。\r\n原因:");
        // This failure has its own code and text, and as it comes before the first message nothing
        // is stored or deleted.
        QTest::newRow("size refused") << QStringList({QStringLiteral("--refuse-list")}) << EmailReceiver::SizeFailed << 0
                                      << all << QStringLiteral("读取邮件总大小失败");
    }
    void serverWithoutUidl()
    {
        QFETCH(QStringList, options);
        QFETCH(int, result);
        QFETCH(int, stored);
        QFETCH(QStringList, left);
        QFETCH(QString, error);
        // Takes the mark out before the rest is handed to the script. The trigger aborts the
        // insert of the second message only.
        if (options.removeAll(QStringLiteral("refuse")) > 0)
            db->Run(QStringLiteral("create trigger refuse_second before insert on EmailReceive when NEW.标题='第二封' "
                                   "begin select raise(abort, 'refused'); end"));
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, QStringList({QStringLiteral("--no-uidl")}) + options);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("n1"), QStringLiteral("第一封"));
        PlaceMessage(server, QStringLiteral("n2"), QStringLiteral("第二封"));
        PlaceMessage(server, QStringLiteral("n3"), QStringLiteral("第三封"));
        {
            EmailReceiver receiver(*db->common, Mailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), result);
            // Every string starts with an empty one, so the first half alone would let an
            // unexpected error pass in the rows that expect none; the second half demands that
            // both are empty or neither is.
            QVERIFY2(receiver.LastError.startsWith(error) && (error.isEmpty() == receiver.LastError.isEmpty()),
                     qPrintable(receiver.LastError));
            QCOMPARE(receiver.Stored, stored);
        }
        // entryList() sorts by name, so the expected lists have to be in name order too.
        QCOMPARE(QDir(server.dir.path()).entryList({QStringLiteral("*.eml")}), left);
        const QStringList subjects{QStringLiteral("第一封"), QStringLiteral("第二封"), QStringLiteral("第三封")};
        // Number and membership are checked, not the order in which the messages were stored.
        QCOMPARE(Subjects().size(), stored);
        for (const QString &subject : Subjects())
            QVERIFY(subjects.contains(subject));
        // Each stored message is known by its text, so that a next session does not store it again.
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailReceiveUidl")), QStringList({QString::number(stored)}));
    }

    // "没有新邮件" only when nothing came from mailboxes that all answered: not beside the notice
    // of a mailbox that was cut off after its first messages were stored, nor when a mailbox
    // failed (its mail waits on the server): the failure's notice names it.
    void noNewMailOnlyWhenNothingCame_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("secondDown");
        // The titles of the expected notices in order. An empty title stands for the notice that
        // there is no new mail, and an empty list means that nothing is told.
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty") << 0 << QStringList() << false << QStringList({QString()});
        QTest::newRow("received") << 2 << QStringList() << false << QStringList();
        // Two of the three messages are stored before the cut, so the only notice is the one about
        // box1.
        QTest::newRow("cut after storing") << 3 << QStringList({QStringLiteral("--cut-after-retr"), QStringLiteral("2")})
                                           << false << QStringList({QStringLiteral("box1@example.cn邮箱")});
        // Nothing is received here either, yet the 40 messages exist, so saying that there is no
        // new mail would be false.
        QTest::newRow("only mailbox failed, 40 waiting")
            << 40 << QStringList({QStringLiteral("--no-uidl"), QStringLiteral("--refuse-list")}) << false
            << QStringList({QStringLiteral("box1@example.cn邮箱")});
        // The first mailbox answers and is empty, but the second cannot be asked, so only its
        // failure is told.
        QTest::newRow("one empty, the other down") << 0 << QStringList() << true
                                                   << QStringList({QStringLiteral("box2@example.cn邮箱")});
    }
    void noNewMailOnlyWhenNothingCame()
    {
        QFETCH(int, messages);
        QFETCH(QStringList, options);
        QFETCH(bool, secondDown);
        QFETCH(QStringList, titles);
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, options);
        QVERIFY(server.IsRunning());
        for (int n = 1; n <= messages; ++n)
            PlaceMessage(server, QStringLiteral("e%1").arg(n), QStringLiteral("邮件%1").arg(n));
        QList<MailboxRow> mailboxes{Mailbox(1, server.port)};
        if (secondDown)
            mailboxes << Mailbox(2, LoopbackServer::ClosedPort());
        // Runs the whole list of mailboxes as one receive, where the tests above drive a single
        // EmailReceiver.
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, mailboxes, {});
        QStringList seen;
        for (const auto &[title, text] : result.notices) {
            seen << title;
            // Holds in both directions: the text about no new mail comes without a title, and no
            // other notice may lack one.
            QCOMPARE(text == MailReceiveRun::NoNewMailText, title.isEmpty());
        }
        QCOMPARE(seen, titles);
    }

    void messageThatCannotBeStoredIsSkipped()
    {
        // The abort fails the insert of this one subject, as a database error would, and lets the
        // other message through.
        db->Run(QStringLiteral("create trigger refuse_bad before insert on EmailReceive when NEW.标题='坏' "
                               "begin select raise(abort, 'refused'); end"));
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        PlaceMessage(server, QStringLiteral("c1"), QStringLiteral("坏"));
        PlaceMessage(server, QStringLiteral("c2"), QStringLiteral("好"));
        {
            EmailReceiver receiver(*db->common, Mailbox(1, server.port));
            // Both messages are gone through; the refused first one does not end the run before
            // the second.
            QCOMPARE(receiver.ReceiveAll(), 2);
        }
        QCOMPARE(Subjects(), QStringList({QStringLiteral("好")}));
        QCOMPARE(Left(server), 1);
        // The id of the refused message is not kept. Were it recorded, the next run would take the
        // message for a known one and never store it.
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailReceiveUidl")), QStringList({QStringLiteral("1")}));
    }

    // The database refuses both messages: one notice names how many and why; a later run stores them.
    void refusedStoreIsToldAndStoredLater()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("a1"), QStringLiteral("第一封"));
        PlaceMessage(server, QStringLiteral("a2"), QStringLiteral("第二封"));
        // Without a WHEN clause the trigger refuses each insert. Its text is the wording of
        // SQLite's own error for a full disk, and must reach the user as the reason.
        db->Run(QStringLiteral("create trigger refuse before insert on EmailReceive begin select raise(abort, 'database or disk is full'); end"));
        MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {Mailbox(1, server.port)}, {});
        // Two failures make one notice, whose text begins with their number.
        QCOMPARE(result.notices.size(), 1);
        QCOMPARE(result.notices[0].first, MailReceiveRun::NotStoredTitle);
        QVERIFY2(result.notices[0].second.startsWith(QStringLiteral("2封邮件未能保存，已留在服务器上，下次接收时再保存。\r\n原因：")),
                 qPrintable(result.notices[0].second));
        QVERIFY(result.notices[0].second.contains(QStringLiteral("database or disk is full")));
        // Nothing may be deleted that was not stored, so both files remain for the second run.
        QCOMPARE(Left(server), 2);
        QVERIFY(Subjects().isEmpty());

        db->Run(QStringLiteral("drop trigger refuse"));
        result = MailReceiveRun::ReceiveMailboxes(*db->common, {Mailbox(1, server.port)}, {});
        // With the trigger gone both messages are stored, so there is neither a failure to tell
        // nor a claim that no mail came.
        QVERIFY(result.notices.isEmpty());
        QCOMPARE(Subjects(), QStringList({QStringLiteral("第一封"), QStringLiteral("第二封")}));
        QCOMPARE(Left(server), 0);
    }

    // A message the parser refuses is named by its sender and subject, and stays on the server.
    void unreadableMessageIsNamed()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("a1"), QStringLiteral("好的"));
        // The first line has no colon and so is no header, which makes the parser refuse the
        // message. Sender and subject come after it and can still be read.
        PlaceRawMessage(server, QStringLiteral("a2"),
                  "not a header line\r\nFrom: bad@example.cn\r\nSubject: =?gbk?B?" + Gbk::Encode(QStringLiteral("坏邮件")).toBase64()
                      + "?=\r\n\r\nbody\r\n");
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {Mailbox(1, server.port)}, {});
        QCOMPARE(result.notices.size(), 1);
        QCOMPARE(result.notices[0].first, MailReceiveRun::UnreadableTitle);
        // The subject appears decoded from GBK, not as the encoded word in the raw message.
        QCOMPARE(result.notices[0].second,
                 QStringLiteral("以下邮件无法解析，已留在服务器上：\r\n发件人：bad@example.cn 标题：坏邮件"));
        // The readable message before it is stored as usual; the one file left is the refused one.
        QCOMPARE(Subjects(), QStringList({QStringLiteral("好的")}));
        QCOMPARE(Left(server), 1);
    }

    // Another program writes while a message is stored: the store waits for it and succeeds.
    void anotherWriterIsWaitedFor()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("a1"), QStringLiteral("等一等"));
        // The contact look-up reads first: the store then has to write after the other commits.
        db->Run(QStringLiteral("insert into addrbook (姓名, 电子邮件地址, userId) values ('客户', 'sender@example.cn', 'bob')"));
        // Opens the same database file over a connection of its own and keeps the lock for 1.5 s.
        OtherWriter writer(db->common->Database().databaseName(), 1500);
        writer.start();
        // Waits until the other transaction has done its insert. Without this the receive could be
        // over before the lock is taken, and the test would prove nothing.
        writer.locked.acquire();
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {Mailbox(1, server.port)}, {});
        // Has to come before ok is read, because the thread sets it last after its commit.
        writer.wait();
        QVERIFY(writer.ok);
        // The message argument may be evaluated even when the check holds, so an empty list must
        // not be indexed there.
        QVERIFY2(result.notices.isEmpty(), result.notices.isEmpty() ? "" : qPrintable(result.notices[0].second));
        QCOMPARE(Subjects(), QStringList({QStringLiteral("等一等")}));
        QCOMPARE(Left(server), 0);
    }
    // Ids that differ only in letter case are two messages.
    void idsKeepTheirCase()
    {
        // Checks the key by itself first, then a whole receive with two such ids.
        QVERIFY(EmailReceiver::UidlKey(QStringLiteral("AbC")) != EmailReceiver::UidlKey(QStringLiteral("abc")));
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        // Ab.eml and ab.eml are two files only on a file system that distinguishes case.
        PlaceMessage(server, QStringLiteral("Ab"), QStringLiteral("一"));
        PlaceMessage(server, QStringLiteral("ab"), QStringLiteral("二"));
        {
            EmailReceiver receiver(*db->common, Mailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), 2);
            // Were the two ids taken for one, the second message would count as known and Stored
            // would be 1.
            QCOMPARE(receiver.Stored, 2);
        }
    }

    void wrongPasswordIsAConnectFailure()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        EmailReceiver receiver(*db->common, Mailbox(1, server.port, QStringLiteral("wrong")));
        // The server is reached but refuses the login, and that is reported with the code for a
        // failed connection. The server's own -ERR reply follows as the reason.
        QCOMPARE(receiver.ReceiveAll(), EmailReceiver::ConnectFailed);
        QVERIFY2(receiver.LastError.startsWith(QStringLiteral("服务器连接失败。\r\n原因:-ERR")), qPrintable(receiver.LastError));
    }

    // The main window's "接收邮件" runs the receive command through its named opener.
    void receiveCommandWithoutMailboxOpensTheSettings()
    {
        // The opener is called by name without a Common of its own, so the global one is set for
        // this test. It is cleared at the end because cleanup() destroys the object behind it.
        Common = db->common.get();
        RegisterEmailWindows();
        int settingsShown = 0;
        // Counts the calls in place of showing the settings window.
        WindowOpeners::Factories().ShowMailSettings = [&settingsShown] { ++settingsShown; };
        QString told;
        // Set up before the command runs, since the message appears while Open() is still at work.
        AcceptMessage(told);
        // The test adds no mailbox, so the command reports failure after its message.
        QVERIFY(!WindowOpeners::Open(nullptr, WindowOpeners::Names::ReceiveMail));
        QCOMPARE(told, QStringLiteral("POP3服务器还未设置，请先设置POP3服务器地址"));
        QCOMPARE(settingsShown, 1);
        // The function put in above refers to a local counter and must not outlive this test.
        WindowOpeners::Factories().ShowMailSettings = nullptr;
        WindowOpeners::Unregister(WindowOpeners::Names::ReceiveMail);
        Common = nullptr;
    }

    void secondMailboxDownFirstStillReceived()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        PlaceMessage(server, QStringLiteral("d1"), QStringLiteral("到了"));
        // The second mailbox points at a port where nothing listens, so its connection fails at
        // once.
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(
            *db->common, {Mailbox(1, server.port), Mailbox(2, LoopbackServer::ClosedPort())}, {});
        // The one message of the working mailbox is counted and kept; the failure of the other
        // adds a notice and takes nothing away.
        QCOMPARE(result.total, 1);
        QCOMPARE(result.notices.size(), 1);
        QCOMPARE(result.notices.first().first, QStringLiteral("box2@example.cn邮箱"));
        QCOMPARE(Subjects(), QStringList({QStringLiteral("到了")}));
    }
};

// Supplies main() with an application object, which the windows and message boxes used here need.
QTEST_MAIN(TestEmailReceiver)
#include "tst_emailreceiver.moc"
