/*
 * Tests the channel store, the right to change a channel and the reading of web addresses. Each
 * store test builds its own ChannelTestDatabase, calls the store through its common object and
 * then reads the CorpWeb table back, so a returned message and the rows really left are checked
 * separately. The expected values rest on the fixture's channels 1 to 5: 2 stands under 1, 3 under
 * 2, and 4 is another user's. Rows a test inserts itself start at 6 to keep clear of them.
 */
#include "ChannelTestDatabase.h"

#include "records/ChannelStore.h"
#include "records/WebAddress.h"

namespace {
const ChannelUser Bob{QStringLiteral("bob"), false};
const ChannelUser Admin{QStringLiteral("admin"), true};

// Keeps the order of the rows, so a comparison with "1,5,6,2,3" checks the sorting as well as the
// choice of channels.
QString ChannelIds(const QList<ChannelRow> &rows)
{
    QStringList ids;
    for (const ChannelRow &row : rows)
        ids << QString::number(row.id);
    return ids.join(u',');
}
} // namespace

class TestChannelStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row that the slot of the same name with _data has added;
    // the column names must match those fetched there.
    void mayChange_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own") << false << "bob" << true;
        // Owner and user are compared without regard to case, so "BOB" is still bob's.
        QTest::newRow("own, other case") << false << "BOB" << true;
        // An empty owner marks a shared channel, which an ordinary user may change.
        QTest::newRow("shared") << false << "" << true;
        QTest::newRow("another user's") << false << "carol" << false;
        QTest::newRow("administrator, shared") << true << "" << true;
        QTest::newRow("administrator, a user's") << true << "carol" << true;
    }

    void mayChange()
    {
        QFETCH(bool, administrator);
        QFETCH(QString, owner);
        QFETCH(bool, allowed);
        QCOMPARE(ChannelRules::MayChange(ChannelUser{QStringLiteral("bob"), administrator}, owner), allowed);
    }

    void visibleAreOwnAndShared()
    {
        ChannelTestDatabase db;
        // The empty UserId makes 6 shared. It stands at the top level, so it is expected after 1
        // and 5 but before the sub-channels 2 and 3; carol's 4 is left out.
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, UserId) values (6, 0, '空', '')"));
        QCOMPARE(ChannelIds(ChannelStore::Visible(*db.common, QStringLiteral("bob"))), QStringLiteral("1,5,6,2,3"));
    }

    void newChannelBelongsToItsCreator()
    {
        ChannelTestDatabase db;
        // The row goes in with id 0; the id to look for is the one Insert returns.
        const int id = ChannelStore::Insert(*db.common, Bob.userId, ChannelRow{0, 1, QStringLiteral("新"), QStringLiteral("http://n/"), {}});
        QCOMPARE(db.Ids(QStringLiteral("where UserId='bob' and 父级编号=1 and 编号=%1").arg(id)), QString::number(id));
    }

    // A shared channel is every user's to change; another user's own channel is not.
    void sharedChangedByEveryUser()
    {
        ChannelTestDatabase db;
        ChannelRow row{1, 0, QStringLiteral("改"), QStringLiteral("http://x/"), {}};
        // An empty string means success; a refusal comes back as the text to show.
        QCOMPARE(ChannelStore::Update(*db.common, Bob, row), QString());
        QCOMPARE(db.Ids(QStringLiteral("where 频道名称='改'")), QStringLiteral("1"));
        row.id = 4;
        row.name = QStringLiteral("别人的");
        QCOMPARE(ChannelStore::Update(*db.common, Bob, row), ChannelRules::NotAllowed);
        // The refusal must also have written nothing. The same row then goes through for the
        // administrator, so only the right made the difference.
        QCOMPARE(db.Ids(QStringLiteral("where 频道名称='别人的'")), QString());
        QCOMPARE(ChannelStore::Update(*db.common, Admin, row), QString());
        QCOMPARE(db.Ids(QStringLiteral("where 频道名称='别人的'")), QStringLiteral("4"));
    }

    void deleteTakesSubChannels_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("left");
        // 3 stands under 2 and goes with it; deleting 1 takes both 2 and 3.
        QTest::newRow("own") << 2 << "1,4,5";
        QTest::newRow("shared") << 1 << "4,5";
    }
    void deleteTakesSubChannels()
    {
        QFETCH(int, id);
        ChannelTestDatabase db;
        QCOMPARE(ChannelStore::Delete(*db.common, Bob, id), QString());
        QTEST(db.Ids(), "left");
    }

    void deleteRefusedKeepsTheWholeSubtree()
    {
        ChannelTestDatabase db;
        // 6 is carol's and lies two levels below 1, so the right has to be checked down the whole
        // subtree before the first row is deleted.
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, UserId) values (6, 2, '她的', 'carol')"));
        QCOMPARE(ChannelStore::Delete(*db.common, Bob, 1), ChannelRules::NotAllowed);
        QCOMPARE(db.Ids(), QStringLiteral("1,2,3,4,5,6"));
        QCOMPARE(ChannelStore::Delete(*db.common, Admin, 1), QString());
        QCOMPARE(db.Ids(), QStringLiteral("4,5"));
    }

    // One channel goes alone: what stood below it stays, whoever owns it.
    void deleteOneLeavesTheSubChannels_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("left");
        // Unlike Delete, DeleteOne looks only at the channel itself: carol's 6 under the shared 1
        // neither blocks the call nor disappears.
        QTest::newRow("shared above carol's") << 1 << false << QString() << "2,3,4,5,6";
        QTest::newRow("own") << 2 << false << QString() << "1,3,4,5,6";
        QTest::newRow("carol's") << 6 << false << ChannelRules::NotAllowed << "1,2,3,4,5,6";
        QTest::newRow("carol's, administrator") << 6 << true << QString() << "1,2,3,4,5";
    }
    void deleteOneLeavesTheSubChannels()
    {
        QFETCH(int, id);
        QFETCH(bool, administrator);
        ChannelTestDatabase db;
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, UserId) values (6, 1, '她的', 'carol')"));
        QTEST(ChannelStore::DeleteOne(*db.common, administrator ? Admin : Bob, id), "problem");
        QTEST(db.Ids(), "left");
    }

    void parentChoicesLeaveOutTheSubtree()
    {
        ChannelTestDatabase db;
        const QList<ChannelRow> rows = ChannelStore::All(*db.common);
        QCOMPARE(ChannelIds(ChannelStore::ParentChoices(rows, 2)), QStringLiteral("1,4,5"));
        // 3 has no sub-channels, so only 3 itself drops out; its parent 2 remains a choice.
        QCOMPARE(ChannelIds(ChannelStore::ParentChoices(rows, 3)), QStringLiteral("1,4,5,2"));
    }

    void removeEmptyLeavesOthers()
    {
        ChannelTestDatabase db;
        // None of the three rows has a name or an address. Only bob's 7 may go; carol's 8 and the
        // ownerless 9 stay.
        db.Run(QStringLiteral("insert into CorpWeb (编号, UserId) values (7, 'bob'), (8, 'carol'), (9, null)"));
        ChannelStore::RemoveEmpty(*db.common, QStringLiteral("bob"));
        QCOMPARE(db.Ids(), QStringLiteral("1,2,3,4,5,8,9"));
    }

    void webAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("http") << "http://127.0.0.1:8080/a" << "http://127.0.0.1:8080/a";
        QTest::newRow("https, blanks") << "  https://x.cn/ " << "https://x.cn/";
        QTest::newRow("no scheme") << "www.x.cn" << "http://www.x.cn";
        // An address that is refused turns into an empty URL, whose text is the empty string.
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("local path") << "/usr/bin/xterm" << "";
        QTest::newRow("empty") << "" << "";
    }

    void webAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(WebAddress(text).toString(), expected);
    }
};

QTEST_MAIN(TestChannelStore)
#include "tst_channelstore.moc"
