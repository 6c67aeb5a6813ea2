// The send log of a run on the embedded database: new and pending mails, delivered batches.

#include "email/MailSendLogStore.h"
#include "tests/core/EmbeddedCommon.h"

#include <QtTest>

class TestMailSendLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    qint64 SavePending()
    {
        db->Run(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (2, '待发', 'bob')"));
        const qint64 id = db->Column(QStringLiteral("select max(ID) from EmailSendLog")).first().toLongLong();
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, Email, UserId) values (?, 'saved@example.cn', 'bob')"), {id});
        return id;
    }

private slots:
    void init() { db = std::make_unique<EmbeddedCommon>(); }
    void cleanup() { db.reset(); }

    void deliveredBatchIsLoggedAndLeavesTheQueue()
    {
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values ('张三', 'z@example.cn', '甲公司', 'bob')"));
        const qint64 queueId = db->Column(QStringLiteral("select ID from EmailSendQueue")).first().toLongLong();
        MailSendLogStore store(*db->common, -1);
        store.Begin(QStringLiteral("<%姓名%>您好"), QStringLiteral("<p>正文</p>"), QString());
        store.LogDelivered({MailRecipient{QStringLiteral("z@example.cn"), QStringLiteral("张三"), QStringLiteral("甲公司"), queueId},
                            MailRecipient{QStringLiteral("typed@example.cn"), QString(), QString(), 0}});
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")),
                 QStringList({QStringLiteral("<%姓名%>您好|1")}));
        QCOMPARE(db->Column(QStringLiteral("select coalesce(姓名,'') || '|' || Email || '|' || 单位 from EmailSendLogAddr order by ID")),
                 QStringList({QStringLiteral("张三|z@example.cn|甲公司"), QStringLiteral("|typed@example.cn|新Email地址")}));
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue")), QStringList({QStringLiteral("0")}));
    }

    void newMailWithoutDeliveryLeavesNoRow()
    {
        MailSendLogStore store(*db->common, -1);
        store.Begin(QStringLiteral("s"), QStringLiteral("h"), QString());
        store.DiscardUndelivered();
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("0")}));
    }

    // A pending mail that delivered nothing is still pending, with its recipients.
    void pendingMailWithoutDeliveryIsKept()
    {
        const qint64 id = SavePending();
        MailSendLogStore store(*db->common, id);
        store.Begin(QStringLiteral("新标题"), QStringLiteral("h"), QString());
        store.DiscardUndelivered();
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")), QStringList({QStringLiteral("待发|2")}));
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({QStringLiteral("saved@example.cn")}));
    }

    void pendingMailBecomesSentWithItsFirstDelivery()
    {
        const qint64 id = SavePending();
        MailSendLogStore store(*db->common, id);
        store.Begin(QStringLiteral("新标题"), QStringLiteral("h"), QString());
        store.LogDelivered({MailRecipient{QStringLiteral("typed@example.cn"), QString(), QString(), 0}});
        QCOMPARE(store.LogId(), id);
        QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 from EmailSendLog")),
                 QStringList({QString::number(id) + QStringLiteral("|新标题|1")}));
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({QStringLiteral("typed@example.cn")}));
    }

    void pendingSaveKeepsItsId()
    {
        const qint64 id = SavePending();
        const QList<MailRecipient> recipients{{QStringLiteral("z@example.cn"), QStringLiteral("张三"), QStringLiteral("甲"), 7},
                                              {QStringLiteral("t@example.cn"), QString(), QString(), 0}};
        QCOMPARE(MailSendLogStore::SavePending(*db->common, id, QStringLiteral("改"), QStringLiteral("h"), {}, recipients), id);
        QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 from EmailSendLog")),
                 QStringList({QString::number(id) + QStringLiteral("|改|2")}));
        QCOMPARE(db->Column(QStringLiteral("select Email || '|' || 单位 from EmailSendLogAddr order by ID")),
                 QStringList({QStringLiteral("z@example.cn|甲"), QStringLiteral("t@example.cn|新Email地址")}));
        const qint64 fresh = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("新"), QString(), {}, {});
        QVERIFY(fresh != id);
    }
};

QTEST_MAIN(TestMailSendLog)
#include "tst_mailsendlog.moc"
