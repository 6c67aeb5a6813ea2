// The words of an outgoing mail as an independent reader takes them (Python's email package):
// subject, display names and attachment names come back exactly, in words of at most 75
// characters whose charset reads their bytes strictly; the plain-text alternative holds the
// text without the marks of its pictures.
#include "email/OutgoingMail.h"
#include "MailFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each test builds a mail with OutgoingMail::Build, sets the addresses itself, turns it into bytes
// with ToMime and hands them to ReadAsReceiver, which runs a Python script over a temporary copy
// and returns its JSON answer. The checks look at that JSON alone, so the program never judges its
// own encoding by its own decoding. An empty object stands for a failed reading, so a test has to
// rule it out before it compares fields. Where the interpreter is absent, initTestCase skips the
// whole class.
const QString kPython = QStringLiteral("/usr/bin/python3");

// The mail as read_mail.py reads it; empty when it could not.
QJsonObject ReadAsReceiver(const QByteArray &mime)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("mail.eml")));
    // A write of fewer bytes than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(mime) != mime.size())
        return {};
    // Closing flushes the buffered bytes; the other process could otherwise find a cut mail.
    file.close();
    QProcess reader;
    reader.start(kPython, {QStringLiteral(PELMARK_TEST_MAIL_READER), file.fileName()});
    // The wait also fails when the reader cannot be started or takes over 30 seconds. Its error
    // output goes to the test log, because the caller sees only an empty object.
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    // Output that is no JSON object ends as an empty object as well.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

} // namespace

class TestOutgoingWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(kPython))
            QSKIP("no Python to read the mail with");
    }

    void wordsComeBackExactly_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("attachment");
        QTest::newRow("plain ASCII") << "Price list" << "John \"JJ\" Smith" << "prices.txt";
        QTest::newRow("GBK") << "新品价目表" << "张三" << "报价单.txt";
        QTest::newRow("euro sign") << "价格：€100" << "欧元€客户" << "报价€.txt";
        QTest::newRow("user-defined character") << QStringLiteral("造字\uE000测试") << QStringLiteral("李\uE001") << QStringLiteral("图\uE002.txt");
        // U+20000 and U+20001 each take two UTF-16 units in a QString, so cutting a word between
        // the halves would break the character.
        QTest::newRow("beyond GBK") << QStringLiteral("生僻字\U00020000") << QStringLiteral("王\U00020001") << "附件.txt";
        // Long enough to need several words: the subject is 3 × 20 = 60 characters, which at two
        // bytes each make 120 bytes, or 160 characters of base64, against the 75 a word may have.
        QTest::newRow("long display name") << QStringLiteral("长标题").repeated(20) << QStringLiteral("北京市朝阳区").repeated(5)
                                           << QStringLiteral("很长的文件名").repeated(8) + QStringLiteral(".txt");
        QTest::newRow("long name with euro") << QStringLiteral("€标题").repeated(30) << QStringLiteral("欧元€").repeated(12)
                                             << QStringLiteral("€文件").repeated(15) + QStringLiteral(".txt");
    }

    void wordsComeBackExactly()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QFETCH(QString, attachment);
        QTemporaryDir dir;
        // The file bears the row's attachment name on disk, since the composition is given only
        // its path.
        QFile file(dir.filePath(attachment));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        OutgoingMail::Composition composition;
        composition.html = QStringLiteral("<html><body><p>内容</p></body></html>");
        composition.subject = subject;
        composition.senderName = name;
        composition.attachments = {file.fileName()};
        EmailMessage message;
        OutgoingMail::Build(composition, message);
        message.FromAddress = QStringLiteral("me@example.cn");
        // One recipient with the name, one without, and one with a Chinese prefix, which makes
        // even the ASCII row encode a name.
        message.To = {{name, QStringLiteral("a@example.cn")}, {QString(), QStringLiteral("b@example.cn")},
                      {QStringLiteral("客户") + name, QStringLiteral("c@example.cn")}};
        QString error;
        const QJsonObject read = ReadAsReceiver(message.ToMime(&error));
        QVERIFY2(!read.isEmpty(), qPrintable(error));

        QCOMPARE(read[u"subject"].toString(), subject);
        QCOMPARE(read[u"from"].toArray(), QJsonArray({QJsonArray({name, QStringLiteral("me@example.cn")})}));
        const QJsonArray to{QJsonArray({name, QStringLiteral("a@example.cn")}), QJsonArray({QString(), QStringLiteral("b@example.cn")}),
                            QJsonArray({QStringLiteral("客户") + name, QStringLiteral("c@example.cn")})};
        QCOMPARE(read[u"to"].toArray(), to);
        // filename* and the older name= both give the name.
        QCOMPARE(read[u"attachments"].toArray(), QJsonArray({QJsonArray({attachment, attachment})}));
        QCOMPARE(read[u"unreadable"].toArray(), QJsonArray());
        for (const QJsonValue &word : read[u"words"].toArray())
            QVERIFY2(word.toString().size() <= 75, qPrintable(word.toString()));
        QVERIFY(read[u"headerLines"].toInt() <= 78);
    }

    void plainTextHasNoPictureMarks()
    {
        MailFiles files;
        OutgoingMail::Composition composition;
        composition.html = QStringLiteral("<html><body><p>看图") + files.Img(QStringLiteral("second.png"))
                           + QStringLiteral("价格€5</p></body></html>");
        composition.subject = QStringLiteral("图片");
        EmailMessage message;
        OutgoingMail::Build(composition, message);
        message.FromAddress = QStringLiteral("me@example.cn");
        message.To = {{QString(), QStringLiteral("a@example.cn")}};
        QString error;
        const QJsonObject read = ReadAsReceiver(message.ToMime(&error));
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        // Only the ends are trimmed: the picture stood between 看图 and 价格, so anything left in its
        // place would show up here.
        QCOMPARE(read[u"plain"].toString().trimmed(), QStringLiteral("看图价格€5"));
    }
};

QTEST_MAIN(TestOutgoingWords)
#include "tst_outgoingwords.moc"
