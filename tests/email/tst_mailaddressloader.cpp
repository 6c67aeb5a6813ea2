// Typed addresses into the composer's recipients, on the embedded database.

#include "email/MailAddressLoader.h"
#include "tests/core/EmbeddedCommon.h"

#include <QtTest>

// Runs MailAddressLoader on a database that init builds anew for each test function and data row,
// with one contact of bob and one of ann. SplitAddressList is checked by itself; Load is checked
// by where an address ends up: a contact of the current user as a row of EmailSendQueue, another
// valid address in the caller's typed list. The hooks let the tests catch messages, note the size
// of lookups and stop a load half-way.
class TestMailAddressLoader : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        db->Run(QStringLiteral("insert into addrbook (姓名, 单位, 电子邮件地址, userId) values ('张三', '甲公司', 'Zhang@Example.cn', 'bob')"));
        db->Run(QStringLiteral("insert into addrbook (姓名, 单位, 电子邮件地址, userId) values ('别人的', '乙', 'li@example.cn', 'ann')"));
    }
    void cleanup() { db.reset(); }

    void splitsCommaLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // Items come back trimmed and sorted, so b before a in the text gives a before b, and the
        // empty item is dropped.
        QTest::newRow("commas, blanks, empty item") << QStringLiteral("b@x.cn,, a@x.cn") << QStringList{"a@x.cn", "b@x.cn"};
        // Addresses are compared without regard to case, and the first spelling stays.
        QTest::newRow("same address twice") << QStringLiteral("A@x.cn,a@X.cn") << QStringList{"A@x.cn"};
        QTest::newRow("quotes group") << QStringLiteral("\"a b\",c") << QStringList{"a b", "c"};
    }
    void splitsCommaLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(MailAddressLoader::SplitAddressList(text), items);
    }

    void contactsBecomeQueueRowsOthersTypedAddresses()
    {
        QStringList typed;
        QStringList messages;
        MailAddressLoader::Hooks hooks;
        hooks.ShowMessage = [&messages](const QString &text) { messages << text; };
        const int kept = MailAddressLoader(*db->common, 7)
                             .Load(QStringLiteral("zhang@example.CN, li@example.cn, 不是地址, new@example.cn"), true, typed, hooks);
        QCOMPARE(kept, 3);
        QCOMPARE(messages, QStringList({QStringLiteral("不是地址\r\n无效的邮箱地址")}));
        QCOMPARE(db->Column(QStringLiteral("select 姓名 || '|' || 单位 || '|' || Email || '|' || 发送 from EmailSendQueue")),
                 QStringList({QStringLiteral("张三|甲公司|Zhang@Example.cn|1")}));
        // Another user's contact is no contact of this user.
        QCOMPARE(typed, QStringList({QStringLiteral("li@example.cn"), QStringLiteral("new@example.cn")}));
    }

    void lookedUpInChunksOf2000()
    {
        QStringList addresses;
        // 2500 strangers and one contact make 2501 addresses: a full lookup of 2000, then the
        // remaining 501.
        for (int i = 0; i < 2500; ++i)
            addresses << QStringLiteral("a%1@example.cn").arg(i);
        addresses << QStringLiteral("zhang@example.cn");
        QList<int> lookups;
        MailAddressLoader::Hooks hooks;
        hooks.Lookup = [&lookups](int count) { lookups << count; };
        QStringList typed;
        QCOMPARE(MailAddressLoader(*db->common, 7).Load(addresses.join(u','), true, typed, hooks), 2501);
        QCOMPARE(lookups, QList<int>({2000, 501}));
        QCOMPARE(typed.size(), 2500);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendQueue")), QStringList({QStringLiteral("1")}));
    }

    void emptyAndCancelled()
    {
        QStringList typed;
        MailAddressLoader loader(*db->common, 7);
        // An empty text gives -1, but a text of commas alone gives 0, so a caller can tell them
        // apart.
        QCOMPARE(loader.Load(QString(), true, typed), -1);
        QCOMPARE(loader.Load(QStringLiteral(",,"), true, typed), 0);
        MailAddressLoader::Hooks hooks;
        // A false from Step ends the load and keeps what was taken so far: two of the three
        // addresses.
        hooks.Step = [](int position, int) { return position < 2; };
        QCOMPARE(loader.Load(QStringLiteral("a@x.cn,b@x.cn,c@x.cn"), true, typed, hooks), 2);
        QCOMPARE(typed.size(), 2);
    }
};

QTEST_MAIN(TestMailAddressLoader)
#include "tst_mailaddressloader.moc"
