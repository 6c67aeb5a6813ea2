// The send log of a run on the embedded database: new and pending mails, delivered batches.

#include "core/PathList.h"
#include "email/MailListQueries.h"
#include "email/MailSendLogStore.h"
#include "email/OutgoingMail.h"
#include "email/PendingMailFiles.h"
#include "MailFiles.h"
#include "tests/core/EmbeddedCommon.h"

#include <QTextDocument>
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

    // A batch is logged and its queue rows marked before it is handed over; they leave the
    // queue once it was delivered. The row stands running until the run ends.
    void deliveredBatchIsLoggedAndLeavesTheQueue()
    {
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values ('张三', 'z@example.cn', '甲公司', 'bob')"));
        const qint64 queueId = db->Column(QStringLiteral("select ID from EmailSendQueue")).first().toLongLong();
        MailSendLogStore store(*db->common, -1);
        store.Begin(QStringLiteral("<%姓名%>您好"), QStringLiteral("<p>正文</p>"), QString());
        const QList<MailRecipient> batch{
            MailRecipient{QStringLiteral("z@example.cn"), QStringLiteral("张三"), QStringLiteral("甲公司"), queueId},
            MailRecipient{QStringLiteral("typed@example.cn"), QString(), QString(), 0}};
        QCOMPARE(store.WriteAhead(batch).size(), 2);
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")),
                 QStringList({QStringLiteral("<%姓名%>您好|3")}));
        QCOMPARE(db->Column(QStringLiteral("select coalesce(姓名,'') || '|' || Email || '|' || 单位 from EmailSendLogAddr order by ID")),
                 QStringList({QStringLiteral("张三|z@example.cn|甲公司"), QStringLiteral("|typed@example.cn|新Email地址")}));
        QCOMPARE(db->Column(QStringLiteral("select InFlight from EmailSendQueue")),
                 QStringList({QStringLiteral("EmailSendLog:%1").arg(store.LogId())}));
        // A second run finds the row carried: it may not go with it.
        MailSendLogStore other(*db->common, -1);
        other.Begin(QStringLiteral("s"), QStringLiteral("h"), QString());
        QVERIFY(other.WriteAhead(batch.mid(0, 1)).isEmpty());
        store.Delivered();
        store.Settle();
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue")), QStringList({QStringLiteral("0")}));
        store.End();
        QCOMPARE(db->Column(QStringLiteral("select 状态 from EmailSendLog where ID=%1").arg(store.LogId())),
                 QStringList({QStringLiteral("1")}));
    }

    void newMailWithoutDeliveryLeavesNoRow()
    {
        MailSendLogStore store(*db->common, -1);
        store.Begin(QStringLiteral("s"), QStringLiteral("h"), QString());
        store.End(true);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("0")}));
    }

    // A pending mail that delivered nothing is still pending, with its recipients.
    void pendingMailWithoutDeliveryIsKept()
    {
        const qint64 id = SavePending();
        MailSendLogStore store(*db->common, id);
        store.Begin(QStringLiteral("新标题"), QStringLiteral("h"), QString());
        store.End(true);
        QCOMPARE(db->Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")), QStringList({QStringLiteral("待发|2")}));
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr")), QStringList({QStringLiteral("saved@example.cn")}));
    }

    // The first batch on its way makes a pending mail the sent one, running until the run ends
    // (its text written with the delivery, its sending time at once), and its other recipients a
    // new pending mail; a batch that did not go out puts everything back as it was.
    void pendingMailBecomesSentWithItsFirstBatch_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::newRow("delivered") << true;
        QTest::newRow("not delivered") << false;
    }
    void pendingMailBecomesSentWithItsFirstBatch()
    {
        QFETCH(bool, delivered);
        const qint64 id = SavePending();
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, Email, UserId) values (?, 'typed@example.cn', 'bob')"), {id});
        MailSendLogStore store(*db->common, id);
        store.Begin(QStringLiteral("新标题"), QStringLiteral("h"), QString());
        store.WriteAhead({MailRecipient{QStringLiteral("typed@example.cn"), QString(), QString(), 0}});
        QVERIFY(!store.IsPending());
        const qint64 rest = store.RestId();
        // As a kill would leave it: the pending mail no longer lists the address on its way.
        QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 from EmailSendLog order by ID")),
                 QStringList({QStringLiteral("%1|待发|3").arg(id), QStringLiteral("%1|待发|2").arg(rest)}));
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog where ID=%1 and 发送时间 is not null").arg(id)),
                 QStringList({QStringLiteral("1")}));
        QCOMPARE(db->Column(QStringLiteral("select 邮件编号 || '|' || Email from EmailSendLogAddr order by 邮件编号")),
                 QStringList({QStringLiteral("%1|typed@example.cn").arg(id), QStringLiteral("%1|saved@example.cn").arg(rest)}));
        if (delivered) {
            store.Delivered();
            store.Settle();
            store.End();
            QCOMPARE(store.LogId(), id);
            QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 from EmailSendLog order by ID")),
                     QStringList({QStringLiteral("%1|新标题|1").arg(id), QStringLiteral("%1|待发|2").arg(rest)}));
        } else {
            store.Release();
            QVERIFY(store.IsPending());
            QCOMPARE(db->Column(QStringLiteral("select ID || '|' || 标题 || '|' || 状态 || '|' || coalesce(发送时间, '') from EmailSendLog")),
                     QStringList({QStringLiteral("%1|待发|2|").arg(id)}));
            QCOMPARE(db->Column(QStringLiteral("select 邮件编号 || '|' || Email from EmailSendLogAddr order by Email")),
                     QStringList({QStringLiteral("%1|saved@example.cn").arg(id), QStringLiteral("%1|typed@example.cn").arg(id)}));
        }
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

    // A queued address on its way (or left there by a run that ended) may have received the
    // mail: a save never lists it in the pending mail.
    void pendingSaveLeavesOutAddressesInFlight()
    {
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values ('张三', 'z@example.cn', '甲', 'bob')"));
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId, InFlight) "
                               "values ('李四', 'l@example.cn', '乙', 'bob', 'EmailSendLog:9')"));
        const QStringList ids = db->Column(QStringLiteral("select ID from EmailSendQueue order by ID"));
        const QList<MailRecipient> recipients{{QStringLiteral("z@example.cn"), QStringLiteral("张三"), QStringLiteral("甲"), ids[0].toLongLong()},
                                              {QStringLiteral("l@example.cn"), QStringLiteral("李四"), QStringLiteral("乙"), ids[1].toLongLong()},
                                              {QStringLiteral("t@example.cn"), QString(), QString(), 0}};
        const qint64 id = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("改"), QStringLiteral("h"), {}, recipients);
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=%1 order by ID").arg(id)),
                 QStringList({QStringLiteral("z@example.cn"), QStringLiteral("t@example.cn")}));
    }

    // A pending mail keeps copies of its pictures and files: the user's own may move or go.
    void pendingMailKeepsCopiesOfItsFiles()
    {
        QString html;
        qint64 id = 0;
        {
            MailFiles files;
            const QString body = QStringLiteral("<p>见图</p>") + files.Img(QStringLiteral("my picture.png"))
                                 + QStringLiteral("<img src=\"http://example.cn/logo.png\" />")
                                 + files.Img(QStringLiteral("my picture.png"));
            id = MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("图"), body,
                                               {files.Path(QStringLiteral("报价.xls"))}, {});
        }
        // The user's folder is gone now; the mail's pictures are its own copies.
        html = db->Column(QStringLiteral("select 内容 from EmailSendLog where ID=%1").arg(id)).first();
        QVERIFY(html.contains(QStringLiteral("http://example.cn/logo.png")));
        QTextDocument document;
        document.setHtml(html);
        QCOMPARE(OutgoingMail::CountLocalImages(document), 2);
        QVERIFY(html.contains(QUrl::fromLocalFile(PendingMailFiles::Folder(id)).toString() + u'/'));
        QVERIFY(OutgoingMail::UnreadablePictures(html).isEmpty());
        const QStringList attachments =
            ReadPathList(db->Column(QStringLiteral("select 附件 from EmailSendLog where ID=%1").arg(id)).first());
        QCOMPARE(attachments.size(), 1);
        QVERIFY(attachments[0].startsWith(PendingMailFiles::Folder(id) + u'/'));
        QCOMPARE(QFileInfo(attachments[0]).fileName(), QStringLiteral("报价.xls"));
        QFile copy(attachments[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray(20, 'x'));

        // Saved again from its copies, it keeps them; deleted, they go with it.
        QCOMPARE(MailSendLogStore::SavePending(*db->common, id, QStringLiteral("图"), html, attachments, {}), id);
        QVERIFY(QFileInfo::exists(attachments[0]));
        QVERIFY(OutgoingMail::UnreadablePictures(
                    db->Column(QStringLiteral("select 内容 from EmailSendLog where ID=%1").arg(id)).first())
                    .isEmpty());
        MailSendLogQueries::DeleteMails(*db->common, {id});
        QVERIFY(!QFileInfo::exists(PendingMailFiles::Folder(id)));
    }

    // A file that cannot be copied is named, and nothing is saved.
    void missingFileIsNamedAndNothingSaved()
    {
        try {
            MailSendLogStore::SavePending(*db->common, -1, QStringLiteral("缺"), QString(), {QStringLiteral("/nonexistent/报价.xls")}, {});
            QFAIL("saved");
        } catch (const SqlError &error) {
            QVERIFY(error.Text().contains(QStringLiteral("/nonexistent/报价.xls")));
        }
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("0")}));
        QCOMPARE(QDir(QFileInfo(PendingMailFiles::Folder(1)).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
};

QTEST_MAIN(TestMailSendLog)
#include "tst_mailsendlog.moc"
