// The composed SMS text and its counts: extras, page labels, segments and the preview.
#include "messaging/SmsComposition.h"

#include <QtTest>

namespace {
// Month, day, hour, minute and second all have one digit, so missing zero padding would show in
// the composed text.
const QDateTime Now(QDate(2026, 3, 5), QTime(9, 7, 3));
}

class TestSmsComposition : public QObject
{
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void composedTextWithDateAndTime();
    void labelsOpenEverySegment_data();
    void labelsOpenEverySegment();
    void signatureFollowsDash();
    void preview();
};

void TestSmsComposition::counts_data()
{
    QTest::addColumn<int>("contentChars");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("shownChars");
    QTest::addColumn<int>("extraChars");
    // Room for text in one segment: 70, or 65 when a five-character label such as (1/2) opens it.
    QTest::addColumn<int>("segmentTextChars");

    QTest::newRow("70 is one") << 70 << false << false << false << false << QString() << 1 << 70 << 0 << 70;
    QTest::newRow("71 is two") << 71 << false << false << false << false << QString() << 2 << 71 << 0 << 70;
    // Two labels of five characters are added to the shown count: 71 + 2 × 5 = 81. They are not
    // part of extraChars.
    QTest::newRow("labels on 71") << 71 << true << false << false << false << QString() << 2 << 81 << 0 << 65;
    // A text that fits one segment gets no label, even with the option on.
    QTest::newRow("labels on 70 stay off") << 70 << true << false << false << false << QString() << 1 << 70 << 0 << 70;
    // The 21 are a dash, ten characters of date, a space, eight of time and a closing space.
    QTest::newRow("date and time") << 10 << false << true << true << false << QString() << 1 << 31 << 21 << 70;
    QTest::newRow("empty signature") << 10 << false << false << false << true << QString() << 1 << 10 << 0 << 70;
    // Four characters of signature and the dash before them make 5; the empty signature above adds
    // not even the dash.
    QTest::newRow("signature") << 10 << false << false << false << true << QStringLiteral("张三公司") << 1 << 15 << 5
                               << 70;
    // A date alone adds 12, a dash, ten characters and a space, so 60 becomes 72 and needs a
    // second segment.
    QTest::newRow("extras tip over 70") << 60 << false << true << false << false << QString() << 2 << 72 << 12 << 70;
    QTest::newRow("empty content") << 0 << false << false << false << false << QString() << 1 << 0 << 0 << 70;
    // 640 / 65 rounds up to 10 segments, and each label is counted as five characters: 640 + 10 ×
    // 5 = 690.
    QTest::newRow("ten segments") << 640 << true << false << false << false << QString() << 10 << 690 << 0 << 65;
}

void TestSmsComposition::counts()
{
    QFETCH(int, contentChars);
    QFETCH(bool, labels);
    QFETCH(bool, date);
    QFETCH(bool, time);
    QFETCH(bool, sign);
    QFETCH(QString, signature);
    SmsContentOptions options{QString(contentChars, QChar(0x77ed)), labels, date, time, sign, signature};
    const SmsContentInfo info = CountContent(options);
    QTEST(info.segments, "segments");
    QTEST(info.shownChars, "shownChars");
    QTEST(info.extraChars, "extraChars");
    QTEST(info.segmentTextChars, "segmentTextChars");
}

void TestSmsComposition::composedTextWithDateAndTime()
{
    SmsContentOptions options{QStringLiteral("开会"), false, true, true, false, QString()};
    const QString text = ComposedText(options, CountContent(options), Now);
    QCOMPARE(text, QStringLiteral("开会-2026-03-05 09:07:03 "));
}

void TestSmsComposition::labelsOpenEverySegment_data()
{
    QTest::addColumn<int>("contentChars");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("sendSegments");
    // For 640 characters the labels (1/10) to (9/10) take 6 each and (10/10) takes 7, so the text
    // is 640 + 61 = 701 long and is cut into 11.
    QTest::newRow("two") << 71 << 2 << 2;
    // Labels of ten and more segments are longer than counted: the send cuts the real length.
    QTest::newRow("ten") << 640 << 10 << 11;
}

void TestSmsComposition::labelsOpenEverySegment()
{
    QFETCH(int, contentChars);
    QFETCH(int, segments);
    SmsContentOptions options{QString(contentChars, QLatin1Char('a')), true, false, false, false, QString()};
    const SmsContentInfo info = CountContent(options);
    QCOMPARE(info.segments, segments);
    const QString text = ComposedText(options, info, Now);
    // Labels count from 1 while SegmentText() takes an index from 0, hence i - 1.
    for (int i = 1; i <= segments; ++i)
        QVERIFY2(SegmentText(text, i - 1, SmsSegment::MobileChars).startsWith(QStringLiteral("(%1/%2)").arg(i).arg(segments)),
                 qPrintable(QString::number(i)));
    // No label contains the letter a, so this count shows that inserting labels neither lost nor
    // doubled any content.
    QCOMPARE(text.count(QLatin1Char('a')), contentChars);
    QTEST(SegmentCount(int(text.size()), SmsSegment::MobileChars), "sendSegments");
}

void TestSmsComposition::signatureFollowsDash()
{
    // The signature brings its own dashes and space; they are kept as they are behind the one
    // joining dash.
    SmsContentOptions options{QStringLiteral("您好"), false, false, false, true, QStringLiteral("—— 华信")};
    QCOMPARE(ComposedText(options, CountContent(options), Now), QStringLiteral("您好-—— 华信"));
}

void TestSmsComposition::preview()
{
    // 72 characters, so the second page holds the last two. PreviewText() counts pages from 1,
    // unlike SegmentText().
    const QString text = QString(70, QLatin1Char('a')) + QStringLiteral("bc");
    QCOMPARE(PreviewText(text, 1), QString(70, QLatin1Char('a')));
    QCOMPARE(PreviewText(text, 2), QStringLiteral("bc"));
}

QTEST_GUILESS_MAIN(TestSmsComposition)
#include "tst_smscomposition.moc"
