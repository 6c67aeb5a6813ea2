// The outgoing message as the composer builds it: parts, nesting, picture references, headers.

#include "email/OutgoingMail.h"
#include "MailFiles.h"
#include "MimeReadBack.h"
#include "PythonMail.h"

#include <QtTest>

// Builds mails the way the composer does, writes them as MIME and parses the bytes again, so the
// tests judge what a receiver would read. Compose makes the composition; Mime passes it through
// OutgoingMail::Build into an EmailMessage, adds sender and recipient and calls ToMime;
// MimeReadBack then gives the structure, headers and parts. The EmailMessage belongs to the
// calling test, which lets some tests use one object for several mails.
class TestMailMessage : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so all tests share its files. They count on "my
    // picture.png", "second.png" and "报价.xls" being there, and on "gone.png" and "missing.doc"
    // being absent.
    MailFiles files;

    // The greeting is in every mail, so a test can look for text even when body is empty. With
    // attach set, one file is added.
    OutgoingMail::Composition Compose(const QString &body, bool attach)
    {
        OutgoingMail::Composition composition;
        composition.html = QStringLiteral("<html><body><p>您好，客户</p>") + body + QStringLiteral("</body></html>");
        composition.subject = QStringLiteral("报价单");
        composition.senderName = QStringLiteral("王经理");
        if (attach)
            composition.attachments << files.Path(QStringLiteral("报价.xls"));
        return composition;
    }

    // Sender address and recipient are not part of the composition, so they are set on the message
    // after Build. To is assigned, not appended to, so a message used twice still has one
    // recipient.
    static QByteArray Mime(const OutgoingMail::Composition &composition, EmailMessage &message)
    {
        OutgoingMail::Build(composition, message);
        message.FromAddress = QStringLiteral("me@example.cn");
        message.To = {{QStringLiteral("张三"), QStringLiteral("zhang@example.cn")}};
        QString error;
        const QByteArray mime = message.ToMime(&error);
        // QVERIFY2 leaves its function with a plain return, which does not compile where a value
        // is due. Inside the lambda it can; a failure is recorded, and the caller still gets the
        // empty bytes.
        [&] { QVERIFY2(!mime.isEmpty(), qPrintable(error)); }();
        return mime;
    }

    // The names of the message's headers, in order.
    static QList<QByteArray> HeaderNames(const QByteArray &mime)
    {
        QList<QByteArray> names;
        // The header block ends at the first empty line. Lines starting with a blank or tab
        // continue a folded header and carry no name of their own.
        for (const QByteArray &line : mime.left(mime.indexOf("\r\n\r\n")).split('\n'))
            if (!line.startsWith(' ') && !line.startsWith('\t'))
                names << line.left(line.indexOf(':'));
        return names;
    }

private slots:
    void structure_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("attach");
        QTest::addColumn<QString>("structure");
        // The innermost part of every expected structure. Pictures wrap it in multipart/related,
        // files wrap the result in multipart/mixed, so with both, related sits inside mixed.
        const QString alternative = QStringLiteral("multipart/alternative{text/plain,text/html}");
        QTest::newRow("no pictures, no files") << QString() << false << alternative;
        QTest::newRow("pictures") << files.Img(QStringLiteral("my picture.png")) << false
                                  << QStringLiteral("multipart/related{%1,image/png}").arg(alternative);
        QTest::newRow("files") << QString() << true
                               << QStringLiteral("multipart/mixed{%1,application/octet-stream}").arg(alternative);
        QTest::newRow("pictures and files")
            << files.Img(QStringLiteral("my picture.png")) + files.Img(QStringLiteral("second.png")) << true
            << QStringLiteral("multipart/mixed{multipart/related{%1,image/png,image/png},application/octet-stream}")
                   .arg(alternative);
        // Pictures are not merged by file: two references give two image parts.
        QTest::newRow("same file twice")
            << files.Img(QStringLiteral("second.png")) + files.Img(QStringLiteral("second.png")) << false
            << QStringLiteral("multipart/related{%1,image/png,image/png}").arg(alternative);
        // A picture on a web server adds no part, so the mail keeps the structure of one without
        // pictures.
        QTest::newRow("remote picture stays a link") << QStringLiteral("<img src=\"http://example.cn/logo.png\" />")
                                                     << false << alternative;
    }
    void structure()
    {
        QFETCH(QString, body);
        QFETCH(bool, attach);
        QFETCH(QString, structure);
        EmailMessage message;
        const MimeReadBack mail(Mime(Compose(body, attach), message));
        QVERIFY(mail.IsValid());
        QCOMPARE(mail.Structure(), structure);
    }

    // Content ids follow the position among all pictures; the HTML refers to them by cid:.
    void pictureReferences()
    {
        // The remote picture comes first on purpose: it takes position 0 without becoming a part,
        // so the local ones are 1image and 2image rather than 0image and 1image.
        const QString body = QStringLiteral("<img src=\"http://example.cn/logo.png\" />")
                             + files.Img(QStringLiteral("my picture.png")) + files.Img(QStringLiteral("second.png"));
        EmailMessage message;
        const MimeReadBack mail(Mime(Compose(body, true), message));
        const QString html = MimeReadBack::Text(mail.LeafOfType(QStringLiteral("text/html")));
        QVERIFY(html.contains(QStringLiteral("http://example.cn/logo.png")));
        QVERIFY(html.contains(QStringLiteral("cid:1image@pelmark")));
        // A file: address left in the HTML would point at the sender's own disk, where the
        // receiver finds nothing.
        QVERIFY(!html.contains(QStringLiteral("file:")));
        QStringList pictures;
        // Text parts and the attached file are leaves too and are skipped. Each picture is noted
        // as id|file name|disposition, so the comparison below also fixes their order and number.
        for (GMimePart *leaf : mail.Leaves()) {
            if (MimeReadBack::TypeOf(GMIME_OBJECT(leaf)) != QLatin1String("image/png"))
                continue;
            pictures << QString::fromUtf8(g_mime_part_get_content_id(leaf)) + u'|'
                            + QString::fromUtf8(g_mime_part_get_filename(leaf)) + u'|'
                            + QString::fromUtf8(g_mime_object_get_disposition(GMIME_OBJECT(leaf)));
        }
        QCOMPARE(pictures, QStringList({QStringLiteral("1image@pelmark|my picture.png|inline"),
                                        QStringLiteral("2image@pelmark|second.png|inline")}));
        QVERIFY(html.contains(QStringLiteral("cid:2image@pelmark")));
        GMimePart *picture = mail.LeafOfType(QStringLiteral("image/png"));
        QImage decoded;
        // Decoding the part's content shows that the picture itself came through, not just its
        // headers.
        QVERIFY(decoded.loadFromData(MimeReadBack::Content(picture)));
        QCOMPARE(decoded.pixelColor(0, 0), QColor(Qt::red));
    }

    void chineseTextAndHeaders()
    {
        EmailMessage message;
        OutgoingMail::Composition composition = Compose(QString(), true);
        // Index 0 is the high priority of the combo box and becomes X-Priority 2.
        composition.priorityIndex = 0;
        const QByteArray mime = Mime(composition, message);
        // Headers are ASCII on the wire: encoded words and RFC 2231 names.
        const QByteArray head = mime.left(mime.indexOf("\r\n\r\n"));
        // The literal is raw UTF-8, so finding it would mean that the subject or a file name went
        // out unencoded.
        QVERIFY(!head.contains("报价"));
        const MimeReadBack mail(mime);
        QCOMPARE(mail.Subject(), QStringLiteral("报价单"));
        QVERIFY(mail.Addresses(GMIME_ADDRESS_TYPE_FROM).contains(QStringLiteral("王经理")));
        QVERIFY(mail.Addresses(GMIME_ADDRESS_TYPE_TO).contains(QStringLiteral("张三")));
        QCOMPARE(mail.Header("X-Priority"), QStringLiteral("2"));
        GMimePart *plain = mail.LeafOfType(QStringLiteral("text/plain"));
        QCOMPARE(MimeReadBack::Parameter(GMIME_OBJECT(plain), "charset"), QStringLiteral("gbk"));
        QCOMPARE(g_mime_part_get_content_encoding(plain), GMIME_CONTENT_ENCODING_BASE64);
        QVERIFY(MimeReadBack::Text(plain).contains(QStringLiteral("您好，客户")));
        GMimePart *file = mail.LeafOfType(QStringLiteral("application/octet-stream"));
        QCOMPARE(QString::fromUtf8(g_mime_part_get_filename(file)), QStringLiteral("报价.xls"));
        // The attachment's 20 bytes must come back unchanged after the transfer encoding is
        // undone.
        QCOMPARE(MimeReadBack::Content(file), QByteArray(20, 'x'));
    }

    // The combo index is not the header's value: 0 gives 2, 2 gives 4, and the normal priority 1
    // reads back as an empty value.
    void priorityHeader_data()
    {
        QTest::addColumn<int>("comboIndex");
        QTest::addColumn<QString>("header");
        QTest::newRow("高优先级") << 0 << QStringLiteral("2");
        QTest::newRow("一般优先级") << 1 << QString();
        QTest::newRow("低优先级") << 2 << QStringLiteral("4");
    }
    void priorityHeader()
    {
        QFETCH(int, comboIndex);
        QFETCH(QString, header);
        OutgoingMail::Composition composition = Compose(QString(), false);
        composition.priorityIndex = comboIndex;
        EmailMessage message;
        QCOMPARE(MimeReadBack(Mime(composition, message)).Header("X-Priority"), header);
    }

    // A second build from the same message object does not keep the first one's type.
    void secondBuildChoosesItsOwnType()
    {
        EmailMessage message;
        // The bytes are dropped; this call matters for what it leaves in message: a related type
        // and a picture part. The second build has a file and no picture, so neither may show in
        // its structure.
        Mime(Compose(files.Img(QStringLiteral("second.png")), false), message);
        QCOMPARE(MimeReadBack(Mime(Compose(QString(), true), message)).Structure(),
                 QStringLiteral("multipart/mixed{multipart/alternative{text/plain,text/html},application/octet-stream}"));
    }

    // Local pictures that cannot go out as pictures are named before a send; each once.
    void unreadablePicturesAreNamed()
    {
        const QString missing = files.Path(QStringLiteral("gone.png"));
        // Five pictures, two names expected: the readable one and the remote one are left out, and
        // gone.png, used twice, is named at its first place. /etc/passwd shows that a file which
        // exists but is no picture counts as well.
        const QString html = files.Img(QStringLiteral("my picture.png")) + files.Img(QStringLiteral("gone.png"))
                             + QStringLiteral("<img src=\"file:///etc/passwd\" /><img src=\"http://example.cn/a.png\" />")
                             + files.Img(QStringLiteral("gone.png"));
        QCOMPARE(OutgoingMail::UnreadablePictures(html), QStringList({missing, QStringLiteral("/etc/passwd")}));
        QVERIFY(OutgoingMail::UnreadablePictures(files.Img(QStringLiteral("second.png"))).isEmpty());
    }

    // Text GBK holds goes out as GBK; text with a character GBK lacks as GB18030, declared so.
    void textPartsKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("charset");
        QTest::newRow("GBK") << QStringLiteral("您好，客户") << QStringLiteral("gbk");
        QTest::newRow("rare name") << QStringLiteral("𠀋先生您好") << QStringLiteral("gb18030");
        QTest::newRow("emoji") << QStringLiteral("谢谢😀") << QStringLiteral("gb18030");
        QTest::newRow("Korean") << QStringLiteral("견적서 보내드립니다") << QStringLiteral("gb18030");
    }
    void textPartsKeepEveryCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, charset);
        // The text is given only as HTML, so finding it in text/plain below also checks the
        // conversion to plain text.
        OutgoingMail::Composition composition = Compose(QStringLiteral("<p>") + text + QStringLiteral("</p>"), false);
        EmailMessage message;
        const MimeReadBack mail(Mime(composition, message));
        // Both parts have to declare the same charset, even though the character that GBK lacks
        // was typed just once.
        for (const char *type : {"text/plain", "text/html"}) {
            GMimePart *part = mail.LeafOfType(QString::fromLatin1(type));
            QCOMPARE(MimeReadBack::Parameter(GMIME_OBJECT(part), "charset"), charset);
            QVERIFY2(MimeReadBack::Text(part).contains(text), type);
        }
        // The HTML names a charset in its own text too. It must agree with the part's header, or a
        // reader that goes by the HTML would decode the characters wrongly.
        const QString html = MimeReadBack::Text(mail.LeafOfType(QStringLiteral("text/html")));
        QVERIFY(html.contains(QStringLiteral("charset=\"%1\"").arg(charset)));
    }

    // The messages of a run differ in their headers: through one cache each keeps its own headers
    // and reads as the same message written without the cache; parts that differ go out as they are.
    void partsKeptForTheNextMessageFollowIt()
    {
        // Cache and message outlive all four mails of the loops below, so parts kept from one mail
        // are at hand when the next is written.
        MimeBodyCache cache;
        EmailMessage message;
        // Writes the message as it stands, through the cache given or, with nullptr, without one.
        // The inner lambda is there for the same reason as in Mime.
        const auto written = [&message](MimeBodyCache *kept) {
            QString error;
            const QByteArray mime = message.ToMime(&error, kept);
            [&] { QVERIFY2(!mime.isEmpty(), qPrintable(error)); }();
            return mime;
        };
        // The second pass changes the text and drops the attachment while the cache still holds
        // the first pass's parts; a part wrongly taken from there would show in the reading or the
        // structure.
        for (const bool attach : {true, false}) {
            const QString text = attach ? QStringLiteral("附件是报价单") : QStringLiteral("新品上市");
            OutgoingMail::Build(Compose(QStringLiteral("<p>") + text + QStringLiteral("</p>"), attach), message);
            message.FromAddress = QStringLiteral("me@example.cn");
            // Build ran once for both names. Just the subject and the recipient change here, which
            // is the case where body parts can be used again.
            for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四")}) {
                message.Subject = name + QStringLiteral("，新品报价");
                message.To = {{name, QStringLiteral("customer@example.cn")}};
                const QByteArray kept = written(&cache);
                const QByteArray alone = written(nullptr);
                // The two writings cannot be compared byte for byte, since their Message-ID
                // differs. Python's reading of them is compared instead, and it must begin with
                // this mail's subject, not the one before.
                const QString reading = PythonReading(kept);
                QVERIFY2(reading.startsWith(message.Subject + u'\n') && reading.contains(text), qPrintable(reading));
                QCOMPARE(reading, PythonReading(alone));
                const QList<QByteArray> names = HeaderNames(kept);
                // A set ignores order and repeats, so the count and the comparison with the
                // uncached names follow.
                QCOMPARE(QSet<QByteArray>(names.begin(), names.end()),
                         QSet<QByteArray>({"Date", "From", "Subject", "To", "MIME-Version", "Message-Id", "Content-Type"}));
                QCOMPARE(names.size(), 7); // each once
                QCOMPARE(HeaderNames(alone), names);
                const MimeReadBack mail(kept);
                QVERIFY(mail.IsValid());
                // What GMime itself writes of the message it reads.
                QCOMPARE(GMimeSupport::WriteDos(GMIME_OBJECT(mail.Message())), kept);
                QCOMPARE(mail.Structure(), MimeReadBack(alone).Structure());
                QCOMPARE(mail.Addresses(GMIME_ADDRESS_TYPE_TO), MimeReadBack(alone).Addresses(GMIME_ADDRESS_TYPE_TO));
                // Each writing gets an id of its own; one carried over by the cache would give
                // different mails the same id.
                QVERIFY(mail.Header("Message-ID") != MimeReadBack(alone).Header("Message-ID"));
            }
        }
    }

    void unreadableAttachmentIsAnError()
    {
        // Composed without the usual file, so missing.doc is the sole attachment and the error can
        // come from nothing else attached.
        OutgoingMail::Composition composition = Compose(QString(), false);
        composition.attachments << files.Path(QStringLiteral("missing.doc"));
        EmailMessage message;
        // Mime is not used here because it demands a written message. The missing file is reported
        // by ToMime, through empty bytes and an error text that names the file.
        OutgoingMail::Build(composition, message);
        QString error;
        QVERIFY(message.ToMime(&error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("missing.doc")));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// complete class.
QTEST_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
