// The reception-list reader: every character a list carries comes back, and an item it cannot
// read is kept in the reception log with its raw text, never dropped.

#include "messaging/ReceptionList.h"
#include "messaging/VendorReceptionList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Fields = QHash<QString, QString>;

// The reader is tested in layers: ParseReceptionItem on single items, ReceptionListItems on whole
// lists, then both on a list built by the vendor functions, and last StoreReceptionItems, which
// joins them with a store callback and the log. The first three work on strings in memory. The log
// test needs the environment that initTestCase() sets up.
class TestReceptionList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void readsItems_data();
    void readsItems();
    void splitsEveryItem_data();
    void splitsEveryItem();
    void everyCharacterComesBack();
    void unreadableItemIsKeptInTheLog();

private:
    // The directory is removed together with the test object, so the log written during the run
    // does not outlast it.
    QTemporaryDir home_;
};

// Runs once, before the first test, so the variable is in place when the log test asks for
// ReceptionLogPath(). The directory is checked first because an invalid one has no usable path to
// hand on.
void TestReceptionList::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("PELMARK_HOME", home_.path().toUtf8());
}

void TestReceptionList::cleanupTestCase()
{
    qunsetenv("PELMARK_HOME");
}

// The rows with true come first and give the decoded fields. In the rows with false the fields are
// empty and are not compared. References that name no character stay as text: xD800 is a surrogate
// and 1114112 is one past the last code point, 1114111.
void TestReceptionList::readsItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<Fields>("fields");
    QTest::newRow("plain") << "<loop><Sender>138</Sender><Content>你好</Content></loop>" << true
                           << Fields{{"Sender", "138"}, {"Content", "你好"}};
    QTest::newRow("empty element") << "<loop><Time></Time></loop>" << true << Fields{{"Time", ""}};
    // An item without elements is readable and has no fields. This is why the result is an
    // optional: an empty set of fields must not be mistaken for an item that could not be read.
    QTest::newRow("no elements") << "<loop></loop>" << true << Fields{};
    QTest::newRow("predefined entities") << "<loop><Desc>&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;</Desc></loop>"
                                         << true << Fields{{"Desc", "<b> & \"x\" 'y'"}};
    // The expected text contains a NUL, which would end it early if the length were left out. The
    // nine units are ESC, [, 1, m, NUL, ESC, CR, LF and tab.
    QTest::newRow("control characters") << "<loop><Content>&#27;[1m&#0;&#x1b;&#13;&#10;&#9;</Content></loop>" << true
                                        << Fields{{"Content", QString::fromUtf16(u"\x1b[1m\0\x1b\r\n\t", 9)}};
    // Hexadecimal 1F600 and decimal 128512 are the same code point, so both notations must give
    // the same character. It lies above FFFF and takes two QChars, so the field is four units
    // long.
    QTest::newRow("beyond the BMP") << "<loop><Content>&#x1F600;&#128512;</Content></loop>" << true
                                    << Fields{{"Content", QStringLiteral("\U0001F600\U0001F600")}};
    QTest::newRow("raw line breaks kept") << "<loop><Content>a\r\nb</Content></loop>" << true
                                          << Fields{{"Content", "a\r\nb"}};
    // Text that references nothing stands for itself.
    QTest::newRow("bare ampersand") << "<loop><Content>R&D &#xD800; &#1114112; &#x; &bogus;</Content></loop>" << true
                                    << Fields{{"Content", "R&D &#xD800; &#1114112; &#x; &bogus;"}};
    QTest::newRow("blanks between elements") << " <loop>\n <Sender>1</Sender>\r\n</loop> " << true
                                             << Fields{{"Sender", "1"}};
    // A bare ampersand is accepted as text, but a bare less-than sign makes the whole item
    // unreadable, since it would begin a tag.
    QTest::newRow("raw less-than") << "<loop><Content>a < b</Content></loop>" << false << Fields{};
    QTest::newRow("no closing loop") << "<loop><Sender>1</Sender>" << false << Fields{};
    QTest::newRow("wrong closing tag") << "<loop><Sender>1</Time></loop>" << false << Fields{};
    QTest::newRow("nested element") << "<loop><Sender><b>1</b></Sender></loop>" << false << Fields{};
    QTest::newRow("attribute") << "<loop><Sender a=\"1\">1</Sender></loop>" << false << Fields{};
    QTest::newRow("text after the item") << "<loop><Sender>1</Sender></loop>junk" << false << Fields{};
    QTest::newRow("text before the item") << "junk" << false << Fields{};
}

// QCOMPARE leaves the function when it fails, so the optional is dereferenced only when it is
// known to hold a value.
void TestReceptionList::readsItems()
{
    QFETCH(QString, item);
    QFETCH(bool, readable);
    QFETCH(Fields, fields);
    const std::optional<ReceptionItem> read = ParseReceptionItem(item);
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, fields);
}

void TestReceptionList::splitsEveryItem_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no items") << "<loops></loops>" << QStringList{};
    // The outer loops tag is dropped and the items keep their own loop tags, which is the form
    // ParseReceptionItem expects.
    QTest::newRow("two") << "<loops><loop><A>1</A></loop><loop><A>2</A></loop></loops>"
                         << QStringList{"<loop><A>1</A></loop>", "<loop><A>2</A></loop>"};
    // What does not close, or stands outside an item, is an item of its own, so it is kept.
    QTest::newRow("unclosed item") << "<loops><loop><A>1</A><loop><A>2</A></loop></loops>"
                                   << QStringList{"<loop><A>1</A>", "<loop><A>2</A></loop>"};
    QTest::newRow("text outside") << "<loops>junk<loop><A>1</A></loop></loops>"
                                  << QStringList{"junk", "<loop><A>1</A></loop>"};
    // Splitting does not decode references. The escaped tag stays as it is and starts no new item;
    // decoding it first would cut this item in two.
    QTest::newRow("escaped loop tag") << "<loops><loop><A>&lt;loop&gt;</A></loop></loops>"
                                      << QStringList{"<loop><A>&lt;loop&gt;</A></loop>"};
}

void TestReceptionList::splitsEveryItem()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    QCOMPARE(ReceptionListItems(list), items);
}

void TestReceptionList::everyCharacterComesBack()
{
    // Every code point of the BMP below the surrogates, and some beyond, through the vendor
    // channel's list.
    QString content;
    // The loop ends at D7FF, because a surrogate on its own is not a character. It adds 55296
    // units, among them NUL, the less-than sign and the ampersand; the line after it adds six
    // more, two of them for the last character.
    for (char16_t u = 0; u < 0xD800; ++u)
        content += QChar(u);
    content += QStringLiteral("\uE000\uFFFD\uFFFE\uFFFF\U0001F600");
    const QString list = EncloseReceptionList(VendorSmsItem(QStringLiteral("1"), content, QStringLiteral("t")));
    const QStringList items = ReceptionListItems(list);
    // The content includes the characters that make up tags. If one of them went into the list
    // unescaped, the text could be split or become unreadable.
    QCOMPARE(items.size(), 1);
    const std::optional<ReceptionItem> item = ParseReceptionItem(items.first());
    QVERIFY(item);
    QCOMPARE(ItemField(*item, QStringLiteral("Content")), content);
}

// The three items take the three possible ways: the first is stored, the second cannot be parsed,
// and the third is parsed but its store callback throws. Two are therefore counted as unstored,
// and both must be in the log.
void TestReceptionList::unreadableItemIsKeptInTheLog()
{
    QFile::remove(ReceptionLogPath());
    const QString broken = QStringLiteral("<loop><Sender>2</Sender><Content>a < b \x1b</Content></loop>");
    const QString list = QStringLiteral("<loops><loop><Sender>1</Sender></loop>") + broken
                         + QStringLiteral("<loop><Sender>3</Sender></loop></loops>");
    QStringList stored;
    // The exception must not escape from StoreReceptionItems. The callback is also reached for the
    // third item, so the unreadable second one does not end the run through the list.
    const UnstoredItems unstored = StoreReceptionItems(list, QStringLiteral("短信"), [&](const ReceptionItem &item) {
        if (item.value(QStringLiteral("Sender")) == QLatin1String("3"))
            throw std::runtime_error("database gone");
        stored << item.value(QStringLiteral("Sender"));
    });
    QCOMPARE(stored, QStringList{QStringLiteral("1")});
    QCOMPARE(unstored.count, 2);
    QVERIFY(unstored.logged);

    QFile log(ReceptionLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log holds message texts, so neither the group nor others may have read permission.
    // Masking with both bits must leave nothing.
    QCOMPARE(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QString text = QString::fromUtf8(log.readAll());
    // An entry consists of the kind passed in, the reason, a line break and the item exactly as
    // received, including the escape character and the bare less-than sign.
    QVERIFY2(text.contains(QStringLiteral("短信未保存：无法读取\n") + broken + QLatin1Char('\n')), qPrintable(text));
    // For an item refused by the callback, the reason is the text of the exception, and the raw
    // item is logged rather than its parsed fields.
    QVERIFY(text.contains(QStringLiteral("短信未保存：database gone\n<loop><Sender>3</Sender></loop>\n")));
}

QTEST_GUILESS_MAIN(TestReceptionList)
#include "tst_receptionlist.moc"
