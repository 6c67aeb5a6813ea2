// The MMS composer's frames: insert, delete, the chooser's texts and the size label.
#include "media-messages/MmsFrameList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Exercises MmsFrameList as a plain model, without a window. A slot builds a list, changes it
// through insertFrame(), setCurrent(), replace() or deleteCurrent(), and compares the current
// index, the frames and the display texts. The list starts with one frame and still has one after
// a delete of its sole frame, so currentFrame() can be written to at once. The class has no
// members, so the slots don't depend on their order.
class TestMmsFrameList : public QObject
{
    Q_OBJECT
private slots:
    void newList();
    void insertAtEnd();
    void tenFramesAtMost();
    void deleteMakesNextCurrent();
    void deleteLastMakesPreviousCurrent();
    void deleteOnlyFrameEmptiesIt();
    void contentSize();
    void sizeText_data();
    void sizeText();
};

void TestMmsFrameList::newList()
{
    const MmsFrameList list;
    QCOMPARE(list.frames().size(), 1);
    // The play time is kept as text, so the default is the string 5 and not a number.
    QCOMPARE(list.frames().first().seconds, QStringLiteral("5"));
    QCOMPARE(list.chooserItems(), QStringList({QStringLiteral("第1帧")}));
    QCOMPARE(list.countText(), QStringLiteral("共1帧"));
}

void TestMmsFrameList::insertAtEnd()
{
    MmsFrameList list;
    list.currentFrame().text = QStringLiteral("a");
    // insertFrame() answers with the reason for a refusal; an empty text means that the frame was
    // added.
    QVERIFY(list.insertFrame().isEmpty());
    list.currentFrame().text = QStringLiteral("b");
    list.setCurrent(0);
    // The insert starts from frame 0, yet the new frame lands at index 2, behind b at index 1, and
    // becomes current: the position before the insert plays no part.
    QVERIFY(list.insertFrame().isEmpty());
    QCOMPARE(list.current(), 2);
    QCOMPARE(list.frames().at(1).text, QStringLiteral("b"));
    QVERIFY(list.frames().at(2).text.isEmpty());
    QCOMPARE(list.chooserItems().last(), QStringLiteral("第3帧"));
    QCOMPARE(list.countText(), QStringLiteral("共3帧"));
}

void TestMmsFrameList::tenFramesAtMost()
{
    MmsFrameList list;
    // One frame is there from the start, so counting from 1 adds nine and reaches ten. The next
    // insert has to be refused and leave the count alone.
    for (int i = 1; i < MmsFrameList::MaxFrames; ++i)
        QVERIFY(list.insertFrame().isEmpty());
    QCOMPARE(list.insertFrame(), QStringLiteral("每条彩信不能超过10帧"));
    QCOMPARE(list.countText(), QStringLiteral("共10帧"));
}

void TestMmsFrameList::deleteMakesNextCurrent()
{
    MmsFrameList list;
    // The fields stand in the order picture file, text, sound file, seconds.
    list.replace({{{}, QStringLiteral("a"), {}, QStringLiteral("5")},
                  {{}, QStringLiteral("b"), {}, QStringLiteral("6")},
                  {{}, QStringLiteral("c"), {}, QStringLiteral("7")}});
    list.setCurrent(1);
    list.deleteCurrent();
    // The index stays 1 while the frame under it changes: of a, b, c the middle one goes and c
    // moves down. The chooser's texts go by position, so they close up to 1 and 2.
    QCOMPARE(list.current(), 1);
    QCOMPARE(list.currentFrame().text, QStringLiteral("c"));
    QCOMPARE(list.chooserItems(), QStringList({QStringLiteral("第1帧"), QStringLiteral("第2帧")}));
}

void TestMmsFrameList::deleteLastMakesPreviousCurrent()
{
    MmsFrameList list;
    list.replace({{{}, QStringLiteral("a"), {}, QStringLiteral("5")}, {{}, QStringLiteral("b"), {}, QStringLiteral("5")}});
    list.setCurrent(1);
    list.deleteCurrent();
    // Nothing follows the deleted index 1, so the current index steps back; left at 1 it would
    // point past the end of the list.
    QCOMPARE(list.current(), 0);
    QCOMPARE(list.currentFrame().text, QStringLiteral("a"));
}

void TestMmsFrameList::deleteOnlyFrameEmptiesIt()
{
    MmsFrameList list;
    list.currentFrame() = {QStringLiteral("/p.gif"), QStringLiteral("x"), QStringLiteral("/s.wav"), QStringLiteral("9")};
    // A sole frame is reset in place: its three contents are emptied and the play time goes from 9
    // back to the default 5.
    list.deleteCurrent();
    QCOMPARE(list.frames().size(), 1);
    const MmsFrame &frame = list.frames().first();
    QVERIFY(frame.pictureFile.isEmpty() && frame.text.isEmpty() && frame.soundFile.isEmpty());
    QCOMPARE(frame.seconds, QStringLiteral("5"));
}

void TestMmsFrameList::contentSize()
{
    QTemporaryDir dir;
    QFile picture(dir.filePath(QStringLiteral("p.gif")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(1000, 'x'));
    // Closed before it is measured, since QFile buffers writes and the size on disk could lag
    // behind.
    picture.close();
    MmsFrameList list;
    list.currentFrame() = {picture.fileName(), QStringLiteral("中a"), dir.filePath(QStringLiteral("gone.wav")),
                           QStringLiteral("5")};
    // 1000 picture bytes and 3 of text: 中 takes two bytes in GBK and a takes one. UTF-8 would give
    // 1004.
    QCOMPARE(list.contentSize(), qint64(1003)); // a missing sound counts 0
}

void TestMmsFrameList::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // The casts give the streamed values the qint64 type of the column; a bare int would not match
    // it.
    QTest::newRow("none") << qint64(0) << "0";
    QTest::newRow("one byte") << qint64(1) << "1";
    QTest::newRow("one kilobyte") << qint64(1024) << "1";
    // Sizes round up to whole kilobytes, so a single byte over 1024 already shows 2.
    QTest::newRow("just over") << qint64(1025) << "2";
    QTest::newRow("the limit") << qint64(51200) << "50";
}

void TestMmsFrameList::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(MmsSizeText(bytes), text);
}

QTEST_MAIN(TestMmsFrameList)
#include "tst_mmsframelist.moc"
