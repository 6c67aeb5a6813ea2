/*
 * Checks the XML reception list from both ends: the exact text the writing functions produce, and
 * what the program's own reader gets back from it. Escaping is tested alone first, then one item,
 * then a whole list that goes through ReceptionListItems, ParseReceptionItem and ItemField. The
 * round trip is the stronger rule: content has to return unchanged, whatever markup or control
 * characters it holds.
 */
#include "messaging/ReceptionList.h"
#include "messaging/VendorReceptionList.h"

#include <QtTest>

class TestVendorReceptionList : public QObject
{
    Q_OBJECT

    // The Content texts of a reception list, as the program's reader sees them.
    static QStringList ParsedContents(const QString &list)
    {
        // An item that cannot be parsed adds its raw text behind "unreadable: ", so a failed
        // comparison shows what the reader choked on and the number of entries still matches the
        // number of items.
        QStringList contents;
        for (const QString &text : ReceptionListItems(list)) {
            const std::optional<ReceptionItem> item = ParseReceptionItem(text);
            contents << (item ? ItemField(*item, QStringLiteral("Content")) : QStringLiteral("unreadable: ") + text);
        }
        return contents;
    }

private slots:
    void escapeXmlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain chinese") << QStringLiteral("你好 abc") << QStringLiteral("你好 abc");
        QTest::newRow("less than") << QStringLiteral("a<b") << QStringLiteral("a&lt;b");
        QTest::newRow("ampersand") << QStringLiteral("R&D") << QStringLiteral("R&amp;D");
        QTest::newRow("greater than") << QStringLiteral("a>b") << QStringLiteral("a&gt;b");
        // The ampersand of text that already looks like an entity is escaped too: "&lt;" becomes
        // "&amp;lt;", which reads back as the four characters typed and not as "<".
        QTest::newRow("entity looking text") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
        QTest::newRow("closing tag") << QStringLiteral("</Content>") << QStringLiteral("&lt;/Content&gt;");
        // Line ends are written as character references because an XML parser turns a literal CR
        // LF into a single LF, and the CR would be lost.
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringLiteral("a&#13;&#10;b");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a&#9;b");
        // The literal is split after \x01 because b is a hex digit and would otherwise be taken
        // into the escape.
        QTest::newRow("control char") << QStringLiteral("a\x01" "b") << QStringLiteral("a&#1;b");
        QTest::newRow("escape") << QStringLiteral("\x1b[1m") << QStringLiteral("&#27;[1m");
        QTest::newRow("non-characters") << QStringLiteral("\uFFFE\uFFFF") << QStringLiteral("&#65534;&#65535;");
        QTest::newRow("surrogate pair kept") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
        // Half a surrogate pair is no character, so it is replaced by U+FFFD. It is built from a
        // QChar because a string literal cannot hold it.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x') << QStringLiteral("\uFFFDx");
        QTest::newRow("empty") << QString() << QString();
    }
    void escapeXmlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(EscapeXmlText(text), escaped);
    }

    void itemHasTheThreeTagsInOrder()
    {
        QCOMPARE(VendorSmsItem(QStringLiteral("13800138000"), QStringLiteral("a<b&c"), QStringLiteral("20110305142208")),
                 QStringLiteral("<loop><Sender>13800138000</Sender><Content>a&lt;b&amp;c</Content>"
                                "<Time>20110305142208</Time></loop>"));
    }

    void contentSurvivesTheParse_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("markup") << QStringLiteral("<b>粗体</b> & 'x' \"y\"");
        QTest::newRow("line breaks") << QStringLiteral("第一行\r\n第二行\n第三行\r");
        QTest::newRow("entity text") << QStringLiteral("&amp; &#60;");
        QTest::newRow("cdata end") << QStringLiteral("]]>");
        QTest::newRow("control characters") << QStringLiteral("\x1b[31m红\x1b[0m\x07\x00");
    }
    void contentSurvivesTheParse()
    {
        QFETCH(QString, content);
        // The second item shows that the content of the first neither swallows nor breaks what
        // follows it.
        const QString list = EncloseReceptionList(VendorSmsItem(QStringLiteral("1"), content, QStringLiteral("t"))
                                                  + VendorSmsItem(QStringLiteral("2"), QStringLiteral("next"), QStringLiteral("t")));
        QCOMPARE(ParsedContents(list), QStringList({content, QStringLiteral("next")}));
    }

    void enclose()
    {
        // No items give an empty text, not an empty loops element.
        QCOMPARE(EncloseReceptionList(QString()), QString());
        QCOMPARE(EncloseReceptionList(QStringLiteral("<loop/>")), QStringLiteral("<loops><loop/></loops>"));
    }
};

QTEST_GUILESS_MAIN(TestVendorReceptionList)
#include "tst_vendorreceptionlist.moc"
