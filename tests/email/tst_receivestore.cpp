// Storing received mail when the database or the MIME parser refuses a message: the user is told
// once per run, the message stays on the server and is stored by a later run.

#include "core/Gbk.h"
#include "email/MailReceiveRun.h"
#include "LoopbackServer.h"
#include "tests/core/EmbeddedCommon.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

namespace {

void PlaceRawMessage(LoopbackServer &server, const QString &uidl, const QByteArray &text)
{
    QFile file(server.dir.filePath(uidl + QStringLiteral(".eml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void PlaceStoredMessage(LoopbackServer &server, const QString &uidl, const QString &subject)
{
    PlaceRawMessage(server, uidl,
              "From: sender@example.cn\r\nTo: me@example.cn\r\nSubject: =?gbk?B?" + Gbk::Encode(subject).toBase64()
                  + "?=\r\nContent-Type: text/plain; charset=gbk\r\n\r\n" + Gbk::Encode(subject) + "\r\n");
}

MailboxRow StoreMailbox(int port)
{
    MailboxRow row;
    row.id = 1;
    row.email = QStringLiteral("box@example.cn");
    row.pop3Addr = QStringLiteral("127.0.0.1");
    row.pop3Port = port;
    row.pop3User = QStringLiteral("u");
    row.pop3Password = QStringLiteral("p");
    return row;
}

// Another program writing to the same database file: it holds the write lock for a while.
class OtherWriter : public QThread
{
public:
    OtherWriter(QString file, int holdMs) : file_(std::move(file)), holdMs_(holdMs) {}
    QSemaphore locked;
    bool ok = false;

protected:
    void run() override
    {
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
            database.setDatabaseName(file_);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QSqlQuery query(database);
            ok = database.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE"))
                 && query.exec(QStringLiteral("insert into EmailSendQueue (Email, UserId) values ('w@example.cn', 'ann')"));
            locked.release();
            msleep(holdMs_);
            ok = ok && query.exec(QStringLiteral("COMMIT"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
    }

private:
    QString file_;
    int holdMs_;
};

} // namespace

class TestReceiveStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    QStringList Subjects() { return db->Column(QStringLiteral("select 标题 from EmailReceive order by 编号")); }
    static int Left(LoopbackServer &server) { return int(QDir(server.dir.path()).entryList({QStringLiteral("*.eml")}).size()); }

private slots:
    void init() { db = std::make_unique<EmbeddedCommon>(); }
    void cleanup() { db.reset(); }

    // The database refuses both messages: one notice names how many and why; a later run stores them.
    void refusedStoreIsToldAndStoredLater()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceStoredMessage(server, QStringLiteral("a1"), QStringLiteral("第一封"));
        PlaceStoredMessage(server, QStringLiteral("a2"), QStringLiteral("第二封"));
        db->Run(QStringLiteral("create trigger refuse before insert on EmailReceive begin select raise(abort, 'database or disk is full'); end"));
        MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {StoreMailbox(server.port)}, {});
        QCOMPARE(result.notices.size(), 1);
        QCOMPARE(result.notices[0].first, MailReceiveRun::NotStoredTitle);
        QVERIFY2(result.notices[0].second.startsWith(QStringLiteral("2封邮件未能保存，已留在服务器上，下次接收时再保存。\r\n原因：")),
                 qPrintable(result.notices[0].second));
        QVERIFY(result.notices[0].second.contains(QStringLiteral("database or disk is full")));
        QCOMPARE(Left(server), 2);
        QVERIFY(Subjects().isEmpty());

        db->Run(QStringLiteral("drop trigger refuse"));
        result = MailReceiveRun::ReceiveMailboxes(*db->common, {StoreMailbox(server.port)}, {});
        QVERIFY(result.notices.isEmpty());
        QCOMPARE(Subjects(), QStringList({QStringLiteral("第一封"), QStringLiteral("第二封")}));
        QCOMPARE(Left(server), 0);
    }

    // A message the parser refuses is named by its sender and subject, and stays on the server.
    void unreadableMessageIsNamed()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceStoredMessage(server, QStringLiteral("a1"), QStringLiteral("好的"));
        PlaceRawMessage(server, QStringLiteral("a2"),
                  "not a header line\r\nFrom: bad@example.cn\r\nSubject: =?gbk?B?" + Gbk::Encode(QStringLiteral("坏邮件")).toBase64()
                      + "?=\r\n\r\nbody\r\n");
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {StoreMailbox(server.port)}, {});
        QCOMPARE(result.notices.size(), 1);
        QCOMPARE(result.notices[0].first, MailReceiveRun::UnreadableTitle);
        QCOMPARE(result.notices[0].second,
                 QStringLiteral("以下邮件无法解析，已留在服务器上：\r\n发件人：bad@example.cn 标题：坏邮件"));
        QCOMPARE(Subjects(), QStringList({QStringLiteral("好的")}));
        QCOMPARE(Left(server), 1);
    }

    // Another program writes while a message is stored: the store waits for it and succeeds.
    void anotherWriterIsWaitedFor()
    {
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceStoredMessage(server, QStringLiteral("a1"), QStringLiteral("等一等"));
        // The contact look-up reads first: the store then has to write after the other commits.
        db->Run(QStringLiteral("insert into addrbook (姓名, 电子邮件地址, userId) values ('客户', 'sender@example.cn', 'bob')"));
        OtherWriter writer(db->common->Database().databaseName(), 1500);
        writer.start();
        writer.locked.acquire();
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db->common, {StoreMailbox(server.port)}, {});
        writer.wait();
        QVERIFY(writer.ok);
        QVERIFY2(result.notices.isEmpty(), result.notices.isEmpty() ? "" : qPrintable(result.notices[0].second));
        QCOMPARE(Subjects(), QStringList({QStringLiteral("等一等")}));
        QCOMPARE(Left(server), 0);
    }
};

QTEST_MAIN(TestReceiveStore)
#include "tst_receivestore.moc"
