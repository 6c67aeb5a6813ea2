// The composer sends the local pictures of its HTML whatever road the HTML came by, and names
// a picture it cannot read before anything is sent.

#include "email/EmailSendForm.h"
#include "email/EmailSendLogForm.h"
#include "email/KSEditX.h"
#include "AcceptMessage.h"
#include "LoopbackServer.h"
#include "MailFiles.h"
#include "MimeReadBack.h"
#include "tests/core/EmbeddedCommon.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestComposerPictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;
    MailFiles files;

    void AddMailbox(int port)
    {
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, Enabled, UserId) "
                               "values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 1, 'bob')"),
                {port});
    }

    // One mail went out carrying the red picture inline, named by its content id and never by the
    // path of this computer.
    void VerifySentWithRedPicture(const LoopbackServer &server)
    {
        QCOMPARE(server.Received(), 1);
        const MimeReadBack mail(server.Message(1));
        QCOMPARE(mail.Structure(),
                 QStringLiteral("multipart/related{multipart/alternative{text/plain,text/html},image/png}"));
        QImage picture;
        QVERIFY(picture.loadFromData(MimeReadBack::Content(mail.LeafOfType(QStringLiteral("image/png")))));
        QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::red));
        const QString html = MimeReadBack::Text(mail.LeafOfType(QStringLiteral("text/html")));
        QVERIFY(html.contains(QStringLiteral("cid:0image@pelmark")));
        QVERIFY2(!html.contains(files.dir.path()), qPrintable(html));
    }

private slots:
    void init() { db = std::make_unique<EmbeddedCommon>(); }
    void cleanup() { db.reset(); }

    // A logged mail sent again from the log window carries its picture.
    void loggedMailGoesOutWithItsPictures()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        AddMailbox(server.port);
        db->Run(QStringLiteral("insert into EmailSendLog (标题, 内容, 状态, UserId) values ('报价', ?, 1, 'bob')"),
                {QStringLiteral("<p>见图</p>") + files.Img(QStringLiteral("my picture.png"))});
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, 姓名, Email, UserId) values (1, '张三', 'z@example.cn', 'bob')"));
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.StateFilter = QStringLiteral("[状态]=1");
        log.LoadRecords();
        QStringList messages;
        OnModal([&messages](QWidget *modal) {
            auto *composer = qobject_cast<TEmailSendForm *>(modal);
            QVERIFY(composer);
            MessageCollector collector(&messages);
            composer->Button1->click();
            composer->reject();
        });
        log.SendButton->click();
        QCOMPARE(messages, QStringList({QStringLiteral("邮件发送成功")}));
        VerifySentWithRedPicture(server);
    }

    // The editor shows a picture named by any local address, and the mail carries it: its bytes as
    // an inline part, never the path of this computer.
    void localPictureGoesOutWhateverItsAddress_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("file address") << "file";
        QTest::newRow("absolute path") << "path";
        QTest::newRow("file: and a path") << "file:";
    }
    void localPictureGoesOutWhateverItsAddress()
    {
        QFETCH(QString, form);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        AddMailbox(server.port);
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, UserId) values ('张三', 'z@example.cn', 'bob')"));
        const QString path = files.Path(QStringLiteral("my picture.png"));
        const QString address = form == QLatin1String("file") ? files.Url(QStringLiteral("my picture.png"))
                                : form == QLatin1String("path") ? path
                                                                : QStringLiteral("file:") + path;
        TEmailSendForm composer(nullptr, *db->common);
        composer.KSEditX1->SetDocumentHTML(QStringLiteral("<p>见图</p><img src=\"%1\" />").arg(address));
        QStringList messages;
        {
            MessageCollector collector(&messages);
            composer.Button1->click();
        }
        QCOMPARE(messages, QStringList({QStringLiteral("邮件发送成功")}));
        VerifySentWithRedPicture(server);
    }

    // A picture that cannot be read is named, and nothing goes out.
    void unreadablePictureIsNamedBeforeSending()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        AddMailbox(server.port);
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, UserId) values ('张三', 'z@example.cn', 'bob')"));
        TEmailSendForm form(nullptr, *db->common);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>见图</p>") + files.Img(QStringLiteral("gone.png")));
        QString message;
        AcceptMessage(message);
        form.Button1->click();
        QCOMPARE(message, TEmailSendForm::UnreadablePicturesText + files.Path(QStringLiteral("gone.png")));
        QCOMPARE(server.Received(), 0);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("0")}));
    }
};

QTEST_MAIN(TestComposerPictures)
#include "tst_composerpictures.moc"
