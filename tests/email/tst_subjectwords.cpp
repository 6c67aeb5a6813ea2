// Long subjects of outgoing mail: encoded words of at most 75 characters, lines of at most 76,
// and read back exactly by an independent decoder (Python's email.header).

#include "email/EncodedWords.h"
#include "email/OutgoingMail.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The Subject field of a message as it stands, folding included.
QByteArray SubjectField(const QByteArray &mime)
{
    // Searching with the CRLF in front ties the match to the start of a line, so "X-Subject:" is
    // not taken; adding 2 then steps over that CRLF to the "S".
    const qsizetype start = mime.indexOf("\r\nSubject:") + 2;
    qsizetype end = mime.indexOf("\r\n", start);
    // A CRLF followed by a space or tab is a fold, not the field's end, so the search moves on to
    // the next one. For "Subject: a\r\n b\r\nTo:" the first CRLF is passed over and the second
    // ends the field.
    while (end >= 0 && end + 2 < mime.size() && (mime[end + 2] == ' ' || mime[end + 2] == '\t'))
        end = mime.indexOf("\r\n", end + 2);
    return mime.mid(start, end - start);
}

// The field's value decoded by Python's email.header, which shares no code with ours.
QString DecodedByPython(const QByteArray &field)
{
    QProcess python;
    // Decoding the input as strict ASCII makes the script fail on any raw 8-bit byte in the field.
    // The result is written as UTF-8 bytes through stdout.buffer, so the locale has no say in it.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "from email.header import decode_header, make_header\n"
                                 "value = sys.stdin.buffer.read().decode('ascii').split(':', 1)[1]\n"
                                 "sys.stdout.buffer.write(str(make_header(decode_header(value))).encode('utf-8'))\n")});
    python.write(field);
    // The script reads until end of input, so it would never finish if this channel stayed open.
    python.closeWriteChannel();
    // A failure comes back as text that differs from the subject, so the caller's comparison fails
    // and prints Python's error.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

QString Repeated(const QString &text, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

class TestSubjectWords : public QObject
{
    Q_OBJECT

private slots:
    void longSubjectsFitAndReadBack_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::newRow("short") << QStringLiteral("报价单");
        QTest::newRow("60 Chinese") << Repeated(QStringLiteral("关于新产品报价的通知"), 6);
        // Blanks between two adjacent encoded words are dropped on decoding, so the spaces here,
        // the final one included, survive only if they are carried inside the words.
        QTest::newRow("mixed with ASCII") << Repeated(QStringLiteral("Re: 第3季度 order #42 确认 "), 8);
        // The emoji is a surrogate pair in UTF-16; a word boundary between its halves would spoil
        // the text read back.
        QTest::newRow("outside GBK") << Repeated(QStringLiteral("客户😀服务€"), 12);
        // Offers no space to break at. Even at two bytes a character, as in GBK, 400 bytes make
        // 536 Base64 characters, so at least eight words of 75 are needed.
        QTest::newRow("200 Chinese") << Repeated(QStringLiteral("长"), 200);
    }
    void longSubjectsFitAndReadBack()
    {
        QFETCH(QString, subject);
        EmailMessage message;
        OutgoingMail::Composition composition;
        composition.html = QStringLiteral("<html><body><p>正文</p></body></html>");
        composition.subject = subject;
        OutgoingMail::Build(composition, message);
        message.FromAddress = QStringLiteral("me@example.cn");
        message.To = {{QStringLiteral("张三"), QStringLiteral("zhang@example.cn")}};
        QString error;
        const QByteArray field = SubjectField(message.ToMime(&error));
        // An empty field means ToMime produced no message, and its error text is then the useful
        // thing to print.
        QVERIFY2(!field.isEmpty(), qPrintable(error));
        // Folded with CRLF, nothing doubled.
        QCOMPARE(field.count('\n'), field.count("\r\n"));
        // The counts above would still agree for "\r\r\n", which holds one line feed and one CRLF,
        // so a doubled CR needs its own check.
        QVERIFY(!field.contains("\r\r"));
        // Splitting at the line feed leaves the CR on each line; trimmed() takes it off, along
        // with the fold's leading blank, before the length is compared.
        const QList<QByteArray> lines = field.split('\n');
        for (const QByteArray &line : lines)
            QVERIFY2(line.trimmed().size() <= EncodedWords::MaxLineLength, line.constData());
        // Matches a whole encoded word, =?charset?B or Q?text?=, delimiters included, as the
        // length limit covers those too.
        const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[BbQq]\\?[^?]*\\?="));
        int words = 0;
        for (auto it = word.globalMatch(QString::fromLatin1(field)); it.hasNext(); ++words) {
            const QString found = it.next().captured();
            QVERIFY2(found.size() <= EncodedWords::MaxWordLength, qPrintable(found));
        }
        // Without this the loop would pass with nothing checked if the field held no encoded word
        // at all.
        QVERIFY(words > 0);
        const QString decoded = DecodedByPython(field);
        // The comparison is exact, so a lost blank or a character split between words shows up
        // here even when every length fits.
        QVERIFY2(decoded == subject, qPrintable(QString::fromLatin1(field) + QStringLiteral("\n") + decoded));
    }
};

QTEST_MAIN(TestSubjectWords)
#include "tst_subjectwords.moc"
