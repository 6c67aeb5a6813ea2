// Received mail: the attachment blob, header decoding, body selection, charsets and storage.

#include "core/Gbk.h"
#include "email/ReceivedMail.h"
#include "email/ReceivedMailStore.h"
#include "MailFiles.h"
#include "tests/core/EmbeddedCommon.h"

#include <QImage>
#include <QStringEncoder>
#include <QtTest>

namespace {

// Builds a mail with fixed From, To, Cc and Date headers. `headers` must end in CRLF, because the
// "\r\n" after it is the blank line that starts the body. A multipart caller puts its own blank
// line and all its parts into `headers` and passes an empty body; the added "\r\n" then only
// follows the closing boundary.
QByteArray Mail(const QByteArray &headers, const QByteArray &body)
{
    return QByteArrayLiteral("From: =?gbk?B?") + Gbk::Encode(QStringLiteral("王经理")).toBase64()
           + QByteArrayLiteral("?= <wang@example.cn>\r\nTo: a@x.cn, \"B\" <b@x.cn>, c@x.cn\r\nCc: d@x.cn\r\n"
                               "Date: Tue, 15 Dec 2026 10:20:30 +0800\r\nMIME-Version: 1.0\r\n")
           + headers + "\r\n" + body;
}

// Encodes with Qt's converter rather than Gbk::Encode, so that Big5, GB18030 and UTF-8 texts can
// be made by charset name.
QByteArray Encoded(const char *charset, const QString &text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

// The bytes need not be whole characters: SplitWords passes halves that begin or end inside one.
QByteArray BWord(const QByteArray &bytes)
{
    return "=?gbk?B?" + bytes.toBase64() + "?=";
}

// The text's GBK bytes as two encoded words cut after `at` bytes, as senders split long texts.
QByteArray SplitWords(const QString &text, int at, const QByteArray &between = " ")
{
    // `at` counts GBK bytes, two for a Chinese character, so an odd value in a purely Chinese text
    // cuts a character in half: 5 leaves two whole characters and the first byte of the third in
    // the first word.
    const QByteArray bytes = Gbk::Encode(text);
    return BWord(bytes.left(at)) + between + BWord(bytes.mid(at));
}

// A blob entry's name bytes, up to its "|".
QByteArray FirstNameBytes(const QByteArray &blob)
{
    // Searching for the first bar is enough because Write replaces a bar inside a name with "_",
    // so the first one left is the separator.
    return blob.left(blob.indexOf('|'));
}

} // namespace

// Each test feeds bytes to ReceivedMail or MailAttachmentBlob and compares what comes out; the
// storage tests go on through ReceivedMailStore into a database of their own and read the
// EmailReceive rows back. Where a slot has a partner ending in _data, Qt Test runs that first and
// then the slot once for each row, so column names and types there must match the QFETCH lines.
// Parse yields an optional, which is checked before it is dereferenced.
class TestReceivedMail : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the byte layout. An entry is its name, a bar and the content; after the entries come
    // their sizes and then their count, as 32-bit little-endian numbers.
    void blobOfTwoAttachments()
    {
        const QByteArray blob = MailAttachmentBlob::Write(
            {{QStringLiteral("a.doc"), QByteArray(10, 'a')}, {QStringLiteral("报价.xls"), QByteArray(20, 'b')}});
        // "a.doc|" and 10 bytes make 16; "报价.xls|" is 9 bytes in GBK and with 20 bytes of content
        // makes 29; two sizes and the count add 12: 16 + 29 + 12 = 57.
        QCOMPARE(blob.size(), 57);
        QCOMPARE(blob.left(6), QByteArrayLiteral("a.doc|"));
        // The second entry starts at 16, right where the first ends; nothing pads or separates
        // them.
        QCOMPARE(blob.mid(16, 9), Gbk::Encode(QStringLiteral("报价.xls")) + '|');
        // The trailer in hex: 0x10 = 16 and 0x1d = 29 are the entry sizes, name and bar included,
        // and 2 is the count.
        QCOMPARE(blob.right(12), QByteArray::fromHex("10000000" "1d000000" "02000000"));
        const QList<MailAttachmentBlob::Entry> entries = MailAttachmentBlob::Read(blob);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].name, QStringLiteral("报价.xls"));
        QCOMPARE(entries[1].content, QByteArray(20, 'b'));
        // No attachments give no bytes at all, not a trailer with a count of zero.
        QVERIFY(MailAttachmentBlob::Write({}).isEmpty());
    }

    // A "|" in a name would end the name early for every reader.
    void barInANameCannotCorruptTheBlob()
    {
        // The bar in the content must survive, since only the one after the name separates; the
        // bar in the name is replaced.
        const auto entries = MailAttachmentBlob::Read(MailAttachmentBlob::Write({{QStringLiteral("a|b.txt"), "x|y"}}));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, QStringLiteral("a_b.txt"));
        QCOMPARE(entries[0].content, QByteArrayLiteral("x|y"));
    }

    void headerDecoding_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("text");
        QTest::newRow("B gb2312") << QByteArray("=?gb2312?B?xOO6ww==?=") << QStringLiteral("你好");
        QTest::newRow("Q GBK") << QByteArray("=?GBK?Q?=C4=E3=BA=C3?=") << QStringLiteral("你好");
        QTest::newRow("q small") << QByteArray("=?gbk?q?=C4=E3=BA=C3?=") << QStringLiteral("你好");
        // The blank between plain text and an encoded word belongs to the text and stays, unlike
        // the blank between two encoded words.
        QTest::newRow("not at the start") << QByteArray("Re: =?gbk?B?xOO6ww==?=") << QStringLiteral("Re: 你好");
        QTest::newRow("underscore is a blank") << QByteArray("=?utf-8?Q?a_b?=") << QStringLiteral("a b");
        // The charset changes between the words, so each is decoded by its own; the blank between
        // them is still dropped.
        QTest::newRow("two words") << QByteArray("=?gbk?B?xOO6ww==?= =?utf-8?B?5LiW55WM?=") << QStringLiteral("你好世界");
        QTest::newRow("big5") << QByteArray("=?big5?B?") + Encoded("Big5", QStringLiteral("報價")).toBase64() + "?="
                              << QStringLiteral("報價");
        QTest::newRow("plain") << QByteArray("Hello") << QStringLiteral("Hello");
        // Adjacent words of one charset are one byte string: padding inside it, and characters
        // cut between two words, lose nothing.
        QTest::newRow("adjacent words") << QByteArray("=?gbk?B?xOO6ww==?= =?gbk?B?yrG85A==?=") << QStringLiteral("你好时间");
        // Five bytes end inside the third character, so decoding the words one by one would lose
        // it; the bytes have to be joined before the charset is applied.
        QTest::newRow("character cut between words")
            << SplitWords(QStringLiteral("分割的多字节主题测试"), 5) << QStringLiteral("分割的多字节主题测试");
        // Here the cut falls inside the fourth character, and the gap is a folded line, CRLF and a
        // tab, which must vanish just as a blank does.
        QTest::newRow("folded between words")
            << SplitWords(QStringLiteral("分割的多字节主题测试"), 7, "\r\n\t") << QStringLiteral("分割的多字节主题测试");
        // The first word holds only the byte C4, the second E3 BA C3. Joined they are C4E3 BAC3,
        // 你好, so the joining must work on decoded bytes, whichever of B or Q each word uses.
        QTest::newRow("B then Q") << QByteArray("=?gbk?B?xA==?= =?gbk?Q?=E3=BA=C3?=") << QStringLiteral("你好");
    }
    void headerDecoding()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, text);
        QCOMPARE(ReceivedMail::DecodeHeaderText(header), text);
    }

    // Text that begins with "<HTML>" passes through unchanged; other text is wrapped without
    // escaping. The test for the tag is case-sensitive, so a page starting with "<html>" is
    // wrapped as well.
    void textToHtml()
    {
        QCOMPARE(ReceivedMail::TextToHtml(QStringLiteral("Hello")), QStringLiteral("<HTML> <BODY>Hello </BODY></HTML>"));
        QCOMPARE(ReceivedMail::TextToHtml(QStringLiteral("<HTML>x")), QStringLiteral("<HTML>x"));
        QCOMPARE(ReceivedMail::TextToHtml(QStringLiteral("<html>x")), QStringLiteral("<HTML> <BODY><html>x </BODY></HTML>"));
    }

    void bodySelection_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("body");
        const QByteArray alternative =
            "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nplain\r\n"
            "--b\r\nContent-Type: text/html\r\n\r\n<p>html</p>\r\n--b--\r\n";
        // The line end of a single-part body is part of the text and is kept. In the multipart
        // rows the line end before a boundary belongs to the boundary, so "second" comes back
        // without one.
        QTest::newRow("single text") << Mail("Content-Type: text/plain\r\n", "just text\r\n") << QStringLiteral("just text\r\n");
        QTest::newRow("html after plain") << Mail(alternative, "") << QStringLiteral("<p>html</p>");
        const QByteArray twoPlain =
            "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nfirst\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nsecond\r\n--b--\r\n";
        QTest::newRow("last of two plain") << Mail(twoPlain, "") << QStringLiteral("second");
    }
    // The text parts that are passed over must not turn up as attachments either, hence the check
    // that the list is empty.
    void bodySelection()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, body);
        const auto parsed = ReceivedMail::Parse(mail);
        QVERIFY(parsed);
        QCOMPARE(parsed->body, body);
        QVERIFY(parsed->attachments.isEmpty());
    }

    void charsetsGiveTheSameText_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("GBK") << QByteArray("GBK");
        QTest::newRow("GB18030") << QByteArray("GB18030");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("Big5") << QByteArray("Big5");
    }
    // The charset name serves both as the label in the mail and as the encoder's name, so the two
    // cannot disagree. The characters are traditional ones, which Big5 can hold too.
    void charsetsGiveTheSameText()
    {
        QFETCH(QByteArray, charset);
        const QString text = QStringLiteral("報價單已寄出");
        const QByteArray mail = Mail("Subject: =?" + charset + "?B?" + Encoded(charset.constData(), text).toBase64()
                                         + "?=\r\nContent-Type: text/plain; charset=" + charset
                                         + "\r\nContent-Transfer-Encoding: base64\r\n",
                                     Encoded(charset.constData(), text).toBase64() + "\r\n");
        // The line end after the base64 body is not part of the encoded data, so the decoded body
        // equals the text exactly.
        const auto parsed = ReceivedMail::Parse(mail);
        QVERIFY(parsed);
        QCOMPARE(parsed->subject, text);
        QCOMPARE(parsed->body, text);
    }

    // The same cut words in the sender's name, the subject and an attachment's name.
    void cutWordsInEveryHeader()
    {
        // The name is cut after 3 bytes and the file name after 5, both inside a character; the
        // subject is cut after 2, between 你 and 好, so both kinds of cut are covered.
        const QString name = QStringLiteral("分割的名字");
        const QString subject = QStringLiteral("你好时间");
        const QString file = QStringLiteral("分割的附件名.xls");
        // Written out without Mail(), which would add a From header of its own. The file name has
        // its encoded words inside quotes; RFC 2047 does not allow that, but mailers do it, so
        // they must be decoded there as well.
        const QByteArray mail =
            "From: " + SplitWords(name, 3) + " <cut@example.cn>\r\nSubject: " + SplitWords(subject, 2) + "\r\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n"
            "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\""
            + SplitWords(file, 5) + "\"\r\n\r\nfile\r\n--b--\r\n";
        const auto parsed = ReceivedMail::Parse(mail);
        QVERIFY(parsed);
        QCOMPARE(parsed->fromName, name);
        QCOMPARE(parsed->subject, subject);
        QCOMPARE(parsed->attachments.size(), 1);
        QCOMPARE(parsed->attachments[0].name, file);
    }

    // Names with characters GBK lacks keep them; names GBK holds keep their GBK bytes.
    void attachmentNamesKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("nameBytes");
        // A name GBK can hold must give the very bytes Gbk::Encode gives.
        QTest::newRow("GBK") << QStringLiteral("报价.xls") << Gbk::Encode(QStringLiteral("报价.xls"));
        for (const QString &name : {QStringLiteral("𠀋家谱.doc"), QStringLiteral("报价😀.xls"), QStringLiteral("견적서.pdf"),
                                    QStringLiteral("喆|镕.txt")})
            QTest::newRow(qPrintable(name)) << name << Encoded("GB18030", QString(name).replace(u'|', u'_'));
    }
    void attachmentNamesKeepEveryCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, nameBytes);
        // The content starts with a bar, so two bars stand side by side after the name; a reader
        // that split at the last bar, or at every one, would fail here.
        const QByteArray blob = MailAttachmentBlob::Write({{name, QByteArrayLiteral("|content|")}});
        QCOMPARE(FirstNameBytes(blob), nameBytes);
        const QList<MailAttachmentBlob::Entry> entries = MailAttachmentBlob::Read(blob);
        QCOMPARE(entries.size(), 1);
        // Reading must give back the characters GBK lacks; the bar is the one character allowed to
        // change.
        QCOMPARE(entries[0].name, QString(name).replace(u'|', u'_'));
        QCOMPARE(entries[0].content, QByteArrayLiteral("|content|"));
    }

    // The HTML's own inline pictures travel with the stored text; remote ones stay links.
    void inlinePicturesShowInPlace()
    {
        // The picture is named by a Content-ID in angle brackets, while the page refers to it as
        // "cid:" without them; the parser has to match the two.
        const QByteArray png = MailFiles::Png(Qt::green);
        const QByteArray related =
            "Content-Type: multipart/related; boundary=\"r\"\r\n\r\n"
            "--r\r\nContent-Type: text/html\r\n\r\n<p><img src=\"cid:logo@x\"><img src=\"http://example.cn/t.png\"></p>\r\n"
            "--r\r\nContent-Type: image/png\r\nContent-ID: <logo@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + png.toBase64() + "\r\n--r--\r\n";
        const auto parsed = ReceivedMail::Parse(Mail(related, ""));
        QVERIFY(parsed);
        QVERIFY(!parsed->body.contains(QStringLiteral("cid:")));
        QVERIFY(parsed->body.contains(QStringLiteral("http://example.cn/t.png")));
        const qsizetype start = parsed->body.indexOf(QStringLiteral("data:image/png;base64,"));
        QVERIFY(start >= 0);
        // Takes the data URL up to the closing quote of its src attribute; the base64 is what
        // follows its comma. Decoding it and looking at a pixel shows that the picture arrived
        // readable, not just that a data URL was written.
        const QString data = parsed->body.mid(start, parsed->body.indexOf(u'"', start) - start);
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(data.section(u',', 1).toLatin1())).pixelColor(0, 0),
                 QColor(Qt::green));
    }

    void refusedTextIsNamedBySenderAndSubject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("description");
        // The first line has no colon, so Parse refuses the mail, yet Describe still finds and
        // decodes the From and Subject lines after it.
        QTest::newRow("readable headers")
            << QByteArray("garbage line\r\nFrom: =?gbk?B?xOO6ww==?= <a@x.cn>\r\nSubject: =?gbk?B?yrG85A==?=\r\n\r\nbody")
            << QStringLiteral("发件人：你好 <a@x.cn> 标题：时间");
        // A header that cannot be found is replaced by a fixed remark, each on its own, so the
        // description keeps its form.
        QTest::newRow("nothing readable") << QByteArray("garbage without colon\r\n\r\nx")
                                          << QStringLiteral("发件人：（无法读取） 标题：（无法读取）");
    }
    void refusedTextIsNamedBySenderAndSubject()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, description);
        QVERIFY(!ReceivedMail::Parse(text));
        QCOMPARE(ReceivedMail::Describe(text), description);
    }

    // Texts longer than their columns are cut to the column, not refused; the column's width as
    // the schema declares it counts characters (nvarchar), not GBK bytes. A text that fits stays
    // whole, and a character outside the BMP is never halved at the cut.
    void textsAreCutToTheirColumnsWidth_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("character");
        // Every column is tried with a character of two GBK bytes and with one of a single byte.
        // Both must fit equally often, which fails if the cut counts bytes.
        for (const char *column : {"标题", "Email", "收件人", "姓名", "单位"}) {
            QTest::newRow(column) << QString::fromUtf8(column) << QStringLiteral("标");
            QTest::newRow(QByteArray(column) + " latin") << QString::fromUtf8(column) << QStringLiteral("a");
        }
    }
    void textsAreCutToTheirColumnsWidth()
    {
        QFETCH(QString, column);
        QFETCH(QString, character);
        EmbeddedCommon db;
        int width = 0;
        // Reads each column of the table as "name|type", so the test follows the schema's widths
        // instead of repeating them.
        for (const QString &row : db.Column(QStringLiteral("select name || '|' || type from pragma_table_info('EmailReceive')"))) {
            const QRegularExpressionMatch declared =
                QRegularExpression(QStringLiteral("^(.+)\\|NVARCHAR\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption).match(row);
            if (declared.hasMatch() && declared.captured(1) == column)
                width = declared.captured(2).toInt();
        }
        // Width stays 0 if the column is missing or is not declared as NVARCHAR with a number;
        // without this stop the repeated texts below would be meaningless.
        QVERIFY2(width > 0, qPrintable(column));
        const QString fits = character.repeated(width);
        const QString emoji = QStringLiteral("\U0001F600");
        // The emoji takes two UTF-16 units. With a width of 50, 49 characters and an emoji make
        // 51, and a cut at 50 would leave half of it, so 49 characters are expected; 48 and the
        // emoji make exactly 50 and stay whole.
        const QStringList stored{fits, character.repeated(width + 40), character.repeated(width - 1) + emoji,
                                 character.repeated(width - 2) + emoji};
        const QStringList expected{fits, fits, character.repeated(width - 1), character.repeated(width - 2) + emoji};
        for (const QString &text : stored) {
            ReceivedMail mail;
            mail.subject = mail.fromAddress = mail.to = mail.fromName = mail.organization = QStringLiteral("x");
            // A reference to the member stored in the column under test; the others keep the "x"
            // set above. The last branch takes every name not listed, so a new column in the data
            // needs a branch here.
            QString &field = column == QStringLiteral("标题") ? mail.subject
                             : column == QStringLiteral("Email") ? mail.fromAddress
                             : column == QStringLiteral("收件人") ? mail.to
                             : column == QStringLiteral("姓名") ? mail.fromName
                                                               : mail.organization;
            field = text;
            ReceivedMailStore::Store(*db.common, mail);
        }
        // One row was stored for each text, and ordering by 编号 puts them in the order of
        // `expected`.
        QCOMPARE(db.Column(QStringLiteral("select ") + column + QStringLiteral(" from EmailReceive order by 编号")), expected);
    }

    void headersAndAttachments()
    {
        const QByteArray mixed =
            "Subject: =?gbk?B?" + Gbk::Encode(QStringLiteral("报价")).toBase64() + "?=\r\n"
            "Organization: =?gbk?B?" + Gbk::Encode(QStringLiteral("甲公司")).toBase64() + "?=\r\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nsee files\r\n"
            "--b\r\nContent-Type: application/msword; name=\"a.doc\"\r\nContent-Disposition: attachment; filename=\"a.doc\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n" + QByteArray(10, 'a').toBase64() + "\r\n"
            "--b\r\nContent-Type: application/vnd.ms-excel\r\nContent-Disposition: attachment; filename=\"=?gbk?B?"
            + Gbk::Encode(QStringLiteral("报价.xls")).toBase64() + "?=\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + QByteArray(20, 'b').toBase64() + "\r\n--b--\r\n";
        // The body argument is empty because `mixed` already holds the blank line and all the
        // parts.
        const auto parsed = ReceivedMail::Parse(Mail(mixed, ""));
        QVERIFY(parsed);
        QCOMPARE(parsed->subject, QStringLiteral("报价"));
        QCOMPARE(parsed->fromAddress, QStringLiteral("wang@example.cn"));
        QCOMPARE(parsed->fromName, QStringLiteral("王经理"));
        QCOMPARE(parsed->organization, QStringLiteral("甲公司"));
        // Only the addresses are kept, joined by commas: the display name "B" goes, and the Cc
        // address is not added.
        QCOMPARE(parsed->to, QStringLiteral("a@x.cn,b@x.cn,c@x.cn"));
        // 10:20:30 at +0800 is 02:20:30 UTC; the comparison is of the moment, not of its written
        // form.
        QCOMPARE(parsed->date, QDateTime::fromString(QStringLiteral("2026-12-15T02:20:30Z"), Qt::ISODate));
        QCOMPARE(parsed->body, QStringLiteral("see files"));
        QCOMPARE(parsed->attachments.size(), 2);
        QCOMPARE(parsed->attachments[1].name, QStringLiteral("报价.xls"));
        // The same two names and content sizes as in blobOfTwoAttachments, hence 57 again; the
        // stored blob's length is compared with it below.
        QCOMPARE(MailAttachmentBlob::Write(parsed->attachments).size(), 57);

        EmbeddedCommon db;
        db.Run(QStringLiteral("insert into addrbook (姓名, 单位, 电子邮件地址, userId) values ('王总', '乙公司', 'wang@example.cn', '')"));
        ReceivedMailStore::Store(*db.common, *parsed);
        // A shared contact is not the user's own: the mail's own name and company stay.
        QCOMPARE(db.Column(QStringLiteral("select 姓名 || '|' || 单位 || '|' || 状态 || '|' || 选择 || '|' || length(附件) from EmailReceive")),
                 QStringList({QStringLiteral("王经理|甲公司|1|0|57")}));
        // The same contact with a userId of 'bob': now its name and company replace those of the
        // mail.
        db.Run(QStringLiteral("insert into addrbook (姓名, 单位, 电子邮件地址, userId) values ('王总', '乙公司', 'wang@example.cn', 'bob')"));
        ReceivedMail plain = *parsed;
        plain.attachments.clear();
        ReceivedMailStore::Store(*db.common, plain);
        // The first mail's row is still there, so the newest is taken. A mail without attachments
        // stores null, and coalesce makes that visible, since joining a null with || would make
        // the whole row null.
        QCOMPARE(db.Column(QStringLiteral("select 姓名 || '|' || 单位 || '|' || coalesce(附件, 'null') from EmailReceive order by 编号 desc")).first(),
                 QStringLiteral("王总|乙公司|null"));
    }
};

QTEST_MAIN(TestReceivedMail)
#include "tst_receivedmail.moc"
