// A logged MMS read back: the frames in their numbered order whatever order the rows were written
// in, unnumbered rows after them, the title alone without frame rows, and the logged numbers.
#include "media-messages/MmsLogReader.h"
#include "tests/messaging/SmsTestDatabase.h"

#include <QtTest>

// Writes log rows with plain SQL and checks what ReadContent() and ReadNumbers() make of them.
// init() gives a slot a new database with two MMS, 7 and 8; the slots add the frame and number
// rows they need. Rows of the other MMS are mixed in, so a read that ignored the ID would show up
// in the result.
class TestMmsLogReader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesComeBackInFrameOrder();
    void withoutFrameRowsOnlyTheTitle();
    void numbersAsCommaText();

private:
    std::unique_ptr<SmsTestDatabase> db_;
};

void TestMmsLogReader::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("bob"));
    // The frame count of 4 logged for MMS 7 does not bind the read: the frame slot below adds five
    // rows and expects all five back.
    db_->Common().ExecSql(QStringLiteral("insert into mmssendlog (ID,标题,发送时间,发送接口,帧数,UserId,State) values "
                                         "(7,'新品到货','2026-12-01 10:00:00',1,4,'bob',1),(8,'只有标题',null,1,0,'bob',0)"));
}

void TestMmsLogReader::cleanup()
{
    // Qt Test runs this after a failed slot too, so the next one doesn't inherit rows.
    db_.reset();
}

void TestMmsLogReader::framesComeBackInFrameOrder()
{
    // Written third, first, unnumbered, second, unnumbered: read first, second, third, then the
    // unnumbered ones as written.
    db_->Common().ExecSql(QStringLiteral("insert into MMSSendLogContents (ID,ImgFile,AuxFile,[Text],IntTime,userId,FrameNo) values "
                                         "(7,'/p/3.jpg','','三',3,'bob',3),"
                                         "(7,'/p/1.jpg','/s/1.mid','一',1,'bob',1),"
                                         "(7,'','','甲',null,'bob',null),"
                                         "(7,'/p/2.gif','','二',0,'bob',2),"
                                         "(7,'','','乙',9,'bob',null),"
                                         "(8,'/p/x.jpg','','别的',5,'bob',1)"));
    const MmsLoggedContent content = MmsLogReader::ReadContent(db_->Common(), 7);
    QCOMPARE(content.title, QStringLiteral("新品到货"));
    QStringList texts;
    for (const MmsFrame &frame : content.frames)
        texts << frame.text;
    // 甲 was written before 二 but comes after 三. Some databases sort nulls first in ascending
    // order, so the unnumbered rows need to be put last on purpose. The row of MMS 8 must not
    // appear.
    QCOMPARE(texts, QStringList({"一", "二", "三", "甲", "乙"}));
    const MmsFrame &first = content.frames.first();
    QCOMPARE(first.pictureFile, QStringLiteral("/p/1.jpg"));
    QCOMPARE(first.soundFile, QStringLiteral("/s/1.mid"));
    QCOMPARE(first.seconds, QStringLiteral("1"));
    // A stored 0 comes back as the text 0 while a null, as for 甲 at index 3, gives an empty text,
    // so the two can still be told apart.
    QCOMPARE(content.frames.at(1).seconds, QStringLiteral("0"));
    QVERIFY(content.frames.at(3).seconds.isEmpty());
}

void TestMmsLogReader::withoutFrameRowsOnlyTheTitle()
{
    const MmsLoggedContent content = MmsLogReader::ReadContent(db_->Common(), 8);
    QCOMPARE(content.title, QStringLiteral("只有标题"));
    // Missing frame rows give an empty list, not one blank frame.
    QVERIFY(content.frames.isEmpty());
}

void TestMmsLogReader::numbersAsCommaText()
{
    db_->Common().ExecSql(QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,单位,电话号码,UserId) values "
                                         "(7,'张三','华信','13911112222','bob'),(8,'','','13500000000','bob'),"
                                         "(7,'','新号码','13600001111','bob')"));
    // The numbers are joined by a bare comma in the order written; the one of MMS 8 between them
    // is left out.
    QCOMPARE(MmsLogReader::ReadNumbers(db_->Common(), 7), QStringLiteral("13911112222,13600001111"));
    // No MMS 9 was logged: an unknown ID gives an empty text.
    QCOMPARE(MmsLogReader::ReadNumbers(db_->Common(), 9), QString());
}

QTEST_MAIN(TestMmsLogReader)
#include "tst_mmslogreader.moc"
