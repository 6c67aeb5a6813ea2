// Received mail written by Python's email package: a forwarded or returned mail keeps the
// sender's own words as the text and the carried mail whole as an ".eml" attachment (read back
// by Python); a picture's "cid:" reference is replaced only where it names that picture whole.

#include "email/ReceivedMail.h"
#include "PythonMail.h"

#include <QtTest>

namespace {

// A mail the forwarding one carries: from a customer, subject (None: without one), plain text,
// an HTML alternative when html is not None.
const QString kInnerMail = QStringLiteral(
    "def inner(subject, text, html=None):\n"
    "    i = EmailMessage()\n"
    "    i['From'] = '客户 <kehu@example.cn>'\n"
    "    i['To'] = 'wang@example.cn'\n"
    "    if subject is not None:\n"
    "        i['Subject'] = subject\n"
    "    i.set_content(text)\n"
    "    if html is not None:\n"
    "        i.add_alternative(html, subtype='html')\n"
    "    return i\n"
    "def outer(subject, text):\n"
    "    m = EmailMessage()\n"
    "    m['From'] = '王经理 <wang@example.cn>'\n"
    "    m['To'] = 'li@example.cn'\n"
    "    m['Subject'] = subject\n"
    "    m.set_content(text)\n"
    "    return m\n");

} // namespace

// The Python snippets leave their message in the variable `m`; PythonMessage returns it as bytes,
// which ReceivedMail::Parse then reads. A result that begins with "python failed" is an error text
// and not a mail, so it is checked before parsing. Building mails with another implementation
// keeps the parser from being tested against its own idea of the format. The tests of file names
// and of link tags need no Python and call ReceivedMail's functions directly.
class TestReceivedParts : public QObject
{
    Q_OBJECT

private slots:
    // `code` is appended to the helpers in kInnerMail and so can call inner and outer. `carried`
    // is what Python must read back from the attachment: the subject on the first line, then the
    // plain text.
    void carriedMailIsAnAttachment_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("carried");
        // The carried text comes after the sender's own. A parser that went into the carried mail
        // in search of a body could pick 内层正文 in place of 见附件.
        QTest::newRow("plain words, forwarded mail")
            << QStringLiteral("m = outer('Fwd: 报价', '见附件')\nm.add_attachment(inner('报价单', '内层正文'))")
            << QStringLiteral("见附件") << QStringLiteral("报价单.eml") << QStringLiteral("报价单\n内层正文\n");
        // Both mails have an HTML part. The body must be the outer one, while the attachment still
        // gives its plain text when read back, so its alternatives were kept.
        QTest::newRow("HTML words, forwarded HTML mail")
            << QStringLiteral("m = outer('Fwd: 报价', '见附件')\nm.add_alternative('<p>见附件</p>', subtype='html')\n"
                              "m.add_attachment(inner('报价单', '内层正文', '<p>内层HTML</p>'))")
            << QStringLiteral("<p>见附件</p>") << QStringLiteral("报价单.eml") << QStringLiteral("报价单\n内层正文\n");
        // A file name given by the sender goes before the carried mail's subject.
        QTest::newRow("named by the sender")
            << QStringLiteral("m = outer('Fwd', '转发')\nm.add_attachment(inner('报价单', '内层正文'), filename='原邮件.eml')")
            << QStringLiteral("转发") << QStringLiteral("原邮件.eml") << QStringLiteral("报价单\n内层正文\n");
        QTest::newRow("subject unfit for a file name")
            << QStringLiteral("m = outer('Fwd', '转发')\nm.add_attachment(inner(' Re: a/b\\\\c:d*?<>|\"x. ', '正文'))")
            << QStringLiteral("转发") << QStringLiteral("Re_ a_b_c_d______x.eml") << QStringLiteral("Re: a/b\\c:d*?<>|\"x.\n正文\n");
        // With neither a file name nor a subject a fixed name is used. The expected reading starts
        // with an empty line, where the subject would be.
        QTest::newRow("no subject")
            << QStringLiteral("m = outer('Fwd', '转发')\nm.add_attachment(inner(None, '正文'))") << QStringLiteral("转发")
            << QStringLiteral("邮件.eml") << QStringLiteral("\n正文\n");
        // RFC 2046 allows no base64 there; some mailers write it all the same.
        QTest::newRow("forwarded mail in base64")
            << QStringLiteral("from email.mime.base import MIMEBase\n"
                              "from email import encoders\n"
                              "m = outer('Fwd', '转发')\n"
                              "m.make_mixed()\n"
                              "carried = MIMEBase('message', 'rfc822')\n"
                              "carried.set_payload(inner('报价单', '内层正文').as_bytes(policy=email.policy.SMTP))\n"
                              "encoders.encode_base64(carried)\n"
                              "m.attach(carried)")
            << QStringLiteral("转发") << QStringLiteral("报价单.eml") << QStringLiteral("报价单\n内层正文\n");
        // A delivery report has three parts: the words for people, the status for machines and the
        // returned mail. The first is the body and the last the one attachment; the status part
        // must show up as neither.
        QTest::newRow("returned mail")
            << QStringLiteral("from email.mime.multipart import MIMEMultipart\n"
                              "from email.mime.text import MIMEText\n"
                              "from email.mime.message import MIMEMessage\n"
                              "from email.mime.base import MIMEBase\n"
                              "from email.message import Message\n"
                              "m = MIMEMultipart('report', report_type='delivery-status')\n"
                              "m['From'] = 'MAILER-DAEMON@example.cn'\n"
                              "m['Subject'] = 'Undelivered Mail Returned to Sender'\n"
                              "m.attach(MIMEText('邮件无法投递', 'plain', 'utf-8'))\n"
                              "reporting = Message()\n"
                              "reporting['Reporting-MTA'] = 'dns; example.cn'\n"
                              "recipient = Message()\n"
                              "recipient['Final-Recipient'] = 'rfc822; nobody@example.cn'\n"
                              "recipient['Action'] = 'failed'\n"
                              "recipient['Status'] = '5.1.1'\n"
                              "status = MIMEBase('message', 'delivery-status')\n"
                              "status.set_payload([reporting, recipient])\n"
                              "m.attach(status)\n"
                              "m.attach(MIMEMessage(inner('原邮件', '原正文')))")
            << QStringLiteral("邮件无法投递") << QStringLiteral("原邮件.eml") << QStringLiteral("原邮件\n原正文\n");
    }
    void carriedMailIsAnAttachment()
    {
        QFETCH(QString, code);
        QFETCH(QString, body);
        QFETCH(QString, name);
        QFETCH(QString, carried);
        // The helpers must come first, since the snippet calls them as it runs.
        const QByteArray text = PythonMessage(kInnerMail + code);
        QVERIFY2(!text.startsWith("python failed"), text.constData());
        const std::optional<ReceivedMail> mail = ReceivedMail::Parse(text);
        QVERIFY(mail);
        // Trimmed because set_content ends the text with a line end, which is of no interest here.
        QCOMPARE(mail->body.trimmed(), body);
        QCOMPARE(mail->attachments.size(), 1);
        QCOMPARE(mail->attachments[0].name, name);
        // Python reads the attachment as a mail of its own, so this fails if the carried headers
        // or parts were damaged or left in base64.
        QCOMPARE(LinesTrimmed(PythonReading(mail->attachments[0].content)), LinesTrimmed(carried));
    }

    // The title may be a subject or a name given by the sender; either way the result must be a
    // plain file name with one ".eml" at its end.
    void carriedMailFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("subject") << QStringLiteral("报价单") << QStringLiteral("报价单.eml");
        // An ending already there is not doubled, whatever its case, and comes out in lower case.
        QTest::newRow("sender's name") << QStringLiteral("原邮件.EML") << QStringLiteral("原邮件.eml");
        // The slashes become "_" and the leading dots go: "../../etc/passwd" gives
        // ".._.._etc_passwd" and then "_.._etc_passwd", which names no folder.
        QTest::newRow("a path") << QStringLiteral("../../etc/passwd") << QStringLiteral("_.._etc_passwd.eml");
        QTest::newRow("nothing") << QString() << QStringLiteral("邮件.eml");
        // Once the dots and blanks are stripped nothing is left, so this is treated like an empty
        // title.
        QTest::newRow("dots and blanks") << QStringLiteral(" . . ") << QStringLiteral("邮件.eml");
        QTest::newRow("control characters") << QStringLiteral("a\tb\x01") << QStringLiteral("a_b_.eml");
        // The title is cut to 60 UTF-16 units, not counting ".eml".
        QTest::newRow("long") << QString(70, QChar(0x957F)) << QString(60, QChar(0x957F)) + QStringLiteral(".eml");
        // 59 letters and an emoji of two units make 61; a cut at 60 would keep half the emoji, so
        // it is dropped whole and 59 remain.
        QTest::newRow("no half character") << QString(59, u'a') + QStringLiteral("😀") << QString(59, u'a') + QStringLiteral(".eml");
    }
    void carriedMailFileNames()
    {
        QFETCH(QString, title);
        QTEST(ReceivedMail::CarriedMessageFileName(title), "name");
    }

    // The inbox's page: <link> tags go, whatever they hold; all else stays as it was.
    void linkTagsGoFromThePage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the body") << QStringLiteral("<HTML><p>a</p><link rel=x href='y.css'><p>b</p></HTML>")
                                     << QStringLiteral("<HTML><p>a</p><p>b</p></HTML>");
        // The ">" inside the quoted value does not end the tag. The line break after the name and
        // the blank in the closing tag must not hide them either.
        QTest::newRow("closed, upper case, over lines") << QStringLiteral("<HTML>a<LINK\r\nhref=\"a>b\"></Link >b</HTML>")
                                                        << QStringLiteral("<HTML>ab</HTML>");
        QTest::newRow("self-closing") << QStringLiteral("<HTML>a<link/>b</HTML>") << QStringLiteral("<HTML>ab</HTML>");
        // Only the whole name counts: tags whose names merely begin with "link" stay.
        QTest::newRow("other names") << QStringLiteral("<HTML><linkage>a<links>b</HTML>")
                                     << QStringLiteral("<HTML><linkage>a<links>b</HTML>");
        // The quote is never closed, so each ">" after it belongs to the value and the tag has no
        // end; the text stays rather than losing everything after it.
        QTest::newRow("never closed") << QStringLiteral("<HTML>a<link href=\"x>b</HTML>")
                                      << QStringLiteral("<HTML>a<link href=\"x>b</HTML>");
        // Plain text is wrapped as TextToHtml does it. The removed tag leaves the blanks on both
        // its sides, and a lone "<" is no tag.
        QTest::newRow("plain text") << QStringLiteral("a <link> b < c") << QStringLiteral("<HTML> <BODY>a  b < c </BODY></HTML>");
    }
    void linkTagsGoFromThePage()
    {
        QFETCH(QString, stored);
        QTEST(ReceivedMail::DisplayHtml(stored), "shown");
    }

    // Two pictures whose ids begin alike, referred to in the ways HTML does.
    void cidReferencesAreReplacedWhole_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("pictures");
        // Replacing "cid:logo" as mere text would also hit the start of "cid:logo.big" and leave
        // ".big" behind the first picture's data.
        QTest::newRow("one id begins the other")
            << QStringLiteral("<p><img src=\"cid:logo\"><img src=\"cid:logo.big\"></p>")
            << QStringList({QStringLiteral("A"), QStringLiteral("B")});
        // Neither the case of "cid:" nor that of the id matters, and the pictures are expected in
        // the order of the page, not of the parts.
        QTest::newRow("other order, other case")
            << QStringLiteral("<p><img src='CID:logo.big'><img src='cid:Logo'></p>")
            << QStringList({QStringLiteral("B"), QStringLiteral("A")});
        // Without quotes a reference ends at the ")" of url() or at the ">" of the tag.
        QTest::newRow("unquoted and in a style")
            << QStringLiteral("<p style=\"background:url(cid:logo)\"><img src=cid:logo.big></p>")
            << QStringList({QStringLiteral("A"), QStringLiteral("B")});
    }
    void cidReferencesAreReplacedWhole()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, pictures);
        // The second part of the message is the HTML one; adding the pictures to it makes it a
        // multipart/related holding the page and both of them. Their bytes are short words and no
        // real PNG, so the check below can tell which picture went where.
        const QString code = QStringLiteral("m = EmailMessage()\nm['From'] = 'a@example.cn'\nm['Subject'] = 'pictures'\n"
                                            "m.set_content('text')\n"
                                            "m.add_alternative(sys.argv[1], subtype='html')\n"
                                            "page = m.get_payload()[1]\n"
                                            "page.add_related(b'picture A', 'image', 'png', cid='<logo>')\n"
                                            "page.add_related(b'picture B', 'image', 'png', cid='<logo.big>')\n");
        // The page is handed over through sys.argv, and this line must run before `code` reads
        // sys.argv[1].
        const QByteArray text = PythonMessage(QStringLiteral("sys.argv.append(%1)\n").arg(PythonLiteral(html)) + code);
        QVERIFY2(!text.startsWith("python failed"), text.constData());
        const std::optional<ReceivedMail> mail = ReceivedMail::Parse(text);
        QVERIFY(mail);
        QVERIFY2(!mail->body.contains(QStringLiteral("cid:"), Qt::CaseInsensitive), qPrintable(mail->body));
        QStringList shown;
        const QString prefix = QStringLiteral("data:image/png;base64,");
        // Collects each data URL in page order. Its end is the first quote, ")", ">" or blank,
        // none of which occurs in base64, so all the ways of referring to a picture are covered.
        for (qsizetype at = mail->body.indexOf(prefix); at >= 0; at = mail->body.indexOf(prefix, at + 1)) {
            const qsizetype start = at + prefix.size();
            qsizetype end = start;
            while (end < mail->body.size() && !QStringLiteral("\"')> ").contains(mail->body.at(end)))
                ++end;
            // "picture " is 8 characters long, so mid(8) leaves the letter: "picture A" gives "A".
            shown << QString::fromLatin1(QByteArray::fromBase64(mail->body.mid(start, end - start).toLatin1())).mid(8);
        }
        QCOMPARE(shown, pictures);
    }

private:
    // The text's lines without the blanks and line ends around them.
    static QStringList LinesTrimmed(const QString &text)
    {
        // Empty lines are kept, so a missing subject or an extra line still makes the comparison
        // fail; trimming also takes the "\r" of a CRLF.
        QStringList lines = text.split(u'\n');
        for (QString &line : lines)
            line = line.trimmed();
        return lines;
    }
    // The text as a Python string literal.
    static QString PythonLiteral(const QString &text)
    {
        // Hex digits need no escaping, so quotes, line breaks and Chinese characters in the text
        // cannot break the Python source: "<p>" is passed as 3c703e.
        return QStringLiteral("bytes.fromhex('%1').decode('utf-8')").arg(QString::fromLatin1(text.toUtf8().toHex()));
    }
};

// The class with Q_OBJECT stands in a .cpp, so the .moc file must be included after it; Qt Test
// finds the slots through the meta-object defined there.
QTEST_MAIN(TestReceivedParts)
#include "tst_receivedparts.moc"
