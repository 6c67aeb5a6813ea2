// The contact editor's rules and its stored row: the checks in their order, the number class,
// the owner taken from the group, the change-log entries, the group list, the placement of the
// user-defined columns and the length limits.

#include "LinkManTestDatabase.h"

#include "contacts/ContactGroups.h"
#include "contacts/LinkManRecord.h"
#include "contacts/LinkManRules.h"
#include "core/Gbk.h"

#include <QColor>
#include <QUrl>
#include <QUrlQuery>

// Rules such as CheckLinkMan and FitToColumn are called with plain values, while storing goes
// through LinkManRecord and is read back with SQL. A method with a _data partner runs once for
// each row the partner adds; Qt Test pairs them by name. Tests that store anything build their own
// LinkManTestDatabase as a local, and expect addrbook and the change log to start without rows.
class TestLinkMan : public QObject
{
    Q_OBJECT

private slots:
    void checksRunInOrder_data();
    void checksRunInOrder();
    void numberClassIsStored_data();
    void numberClassIsStored();
    void newContactLogsTypeZeroThenOne();
    void failedStoreLeavesNoTrace();
    void storeLeavesOtherWindowsColumns();
    void groupListForAdministratorAndUser();
    void groupFieldList();
    void customFieldPositions();
    void customFieldKinds_data();
    void customFieldKinds();
    void textsFitTheColumns_data();
    void textsFitTheColumns();
    void searchAddressIsEncoded();
    void messengerLinkTakesDigitsOnly();
    void colourRoundTrip();
};

void TestLinkMan::checksRunInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile1");
    QTest::addColumn<QString>("mobile2");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("expected");

    // The enum travels through the table as int, so it needs no metatype of its own and a mismatch
    // prints as a number.
    const int passed = int(LinkManCheck::Passed);
    QTest::newRow("all valid") << "张三" << "13800138000" << "" << 2 << passed;
    // Only an empty string counts as missing: two blanks pass, so the check does not trim.
    QTest::newRow("blanks are a name") << "  " << "" << "" << 2 << passed;
    // Group 1 is wrong here as well, yet the name is what gets reported. The row fails if the
    // group check moves ahead of the name check.
    QTest::newRow("empty name first") << "" << "123" << "x" << 1 << int(LinkManCheck::NameMissing);
    QTest::newRow("10 digits from 1") << "a" << "1380013800" << "" << 2 << int(LinkManCheck::Mobile1Invalid);
    // From a leading 0, twelve digits still pass and the thirteen of the next row do not, which
    // fixes the upper length.
    QTest::newRow("12 digits from 0") << "a" << "010123456789" << "" << 2 << passed;
    QTest::newRow("13 digits") << "a" << "0101234567890" << "" << 2 << int(LinkManCheck::Mobile1Invalid);
    QTest::newRow("6 digits") << "a" << "123456" << "" << 2 << passed;
    // A single digit passes as mobile 1, so the ten digits in mobile 2 are reached. They are
    // reported before group 1, which is wrong too.
    QTest::newRow("mobile 2 after mobile 1") << "a" << "1" << "1380013800" << 1 << int(LinkManCheck::Mobile2Invalid);
    QTest::newRow("root group last") << "a" << "13800138000" << "13900139000" << 1 << int(LinkManCheck::RootGroup);
}

void TestLinkMan::checksRunInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, mobile1);
    QFETCH(QString, mobile2);
    QFETCH(int, group);
    QFETCH(int, expected);
    QCOMPARE(int(CheckLinkMan(name, mobile1, mobile2, group)), expected);
}

// Class 5 is the expected result both for no number at all and for a mobile number whose prefix is
// not defined.
void TestLinkMan::numberClassIsStored_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("six digits") << "123456" << 4;
    QTest::newRow("fixed line") << "01012345678" << 3;
    QTest::newRow("known prefix") << "13800138000" << 1;
    QTest::newRow("unknown prefix") << "17700138000" << 5;
}

void TestLinkMan::numberClassIsStored()
{
    QFETCH(QString, mobile);
    QFETCH(int, expected);
    LinkManTestDatabase db;
    // The class of a mobile number comes from this table: 138 maps to 1, so 13800138000 is stored
    // with 1. No row is added for 177, so 17700138000 ends as 5.
    db.Run("insert into NumTypeDef (号码前缀, 分类编号) values ('138', 1)");
    LinkManRecord record = LinkManRecord::NewContact(db.Common());
    record.SetValue(QStringLiteral("姓名"), QStringLiteral("张三"));
    record.SetValue(QStringLiteral("分组编号"), 2);
    // The test never sets 号码类型编号 itself; the record has to derive it from this number by the time
    // the row is written.
    record.SetValue(QStringLiteral("移动电话1"), mobile);
    record.Store(db.Common());
    QCOMPARE(db.Scalar(QStringLiteral("select 号码类型编号 from addrbook where 编号=%1").arg(record.Id())).toInt(), expected);
}

// The first Store of a contact logs type 0 and a later one type 1, also when the second comes from
// a record loaded afresh.
void TestLinkMan::newContactLogsTypeZeroThenOne()
{
    LinkManTestDatabase db;
    // The login comes before the stores because the log entry must carry this user.
    db.LogIn(QStringLiteral("bob"));
    LinkManRecord record = LinkManRecord::NewContact(db.Common());
    // The apostrophe has to survive both the contact row and the log entry, so a name pasted
    // unescaped into SQL would fail here.
    record.SetValue(QStringLiteral("姓名"), QStringLiteral("O'Neil"));
    record.SetValue(QStringLiteral("分组编号"), 2);
    QVERIFY(record.IsNew());
    record.Store(db.Common());
    QVERIFY(!record.IsNew());
    QVERIFY(record.Id() > 0);
    const QString recorded = db.Scalar(QStringLiteral("select 客户记录日期 from addrbook where 编号=%1").arg(record.Id())).toString();
    QVERIFY(!recorded.isEmpty());

    LinkManRecord again = LinkManRecord::ForContact(db.Common(), record.Id());
    QVERIFY(!again.IsNew());
    // More than a second passes, so a 客户记录日期 stamped again by the second Store would differ even
    // if kept in whole seconds. Without the wait the last comparison could pass by chance.
    QTest::qWait(1100);
    // Nothing was changed on this record, yet the store is still expected to log an entry.
    again.Store(db.Common());

    QSqlQuery log = db.Common().ExecSql(QStringLiteral("select UserId, LinkMan, LinkManId, OpType from UserAddrBookOpLog order by ID"));
    QVERIFY(log.next());
    QCOMPARE(log.value(0).toString(), QStringLiteral("bob"));
    QCOMPARE(log.value(1).toString(), QStringLiteral("O'Neil"));
    QCOMPARE(log.value(2).toInt(), record.Id());
    QCOMPARE(log.value(3).toInt(), 0);
    QVERIFY(log.next());
    QCOMPARE(log.value(2).toInt(), record.Id());
    QCOMPARE(log.value(3).toInt(), 1);
    QVERIFY(!log.next());
    QCOMPARE(db.Scalar(QStringLiteral("select 客户记录日期 from addrbook where 编号=%1").arg(record.Id())).toString(), recorded);
}

void TestLinkMan::failedStoreLeavesNoTrace()
{
    LinkManTestDatabase db;
    LinkManRecord record = LinkManRecord::NewContact(db.Common());
    record.SetValue(QStringLiteral("姓名"), QStringLiteral("张三"));
    // The trigger makes the log insert fail inside Store. The contact row and its log entry must
    // stand or fall together, whichever is written first.
    db.Run("create trigger refuse before insert on UserAddrBookOpLog begin select raise(abort, 'refused'); end");
    QVERIFY_THROWS_EXCEPTION(SqlError, record.Store(db.Common()));
    // The record must fall back too: were it left with an id, it would pass for a stored contact
    // that has no row.
    QVERIFY(record.IsNew());
    QCOMPARE(record.Id(), 0);
    QCOMPARE(db.Scalar(QStringLiteral("select count(*) from addrbook")).toInt(), 0);
}

void TestLinkMan::storeLeavesOtherWindowsColumns()
{
    LinkManTestDatabase db;
    db.Run("insert into addrbook (编号, 姓名, 选择, 附件) values (4, '李四', 0, '/a.doc')");
    LinkManRecord record = LinkManRecord::ForContact(db.Common(), 4);
    // The row changes after the record was loaded, as if another window had saved it. Store must
    // not write back the 0 and /a.doc that were current at loading.
    db.Run("update addrbook set 选择=1, 附件='/b.doc' where 编号=4");
    record.SetValue(QStringLiteral("姓名"), QStringLiteral("李四四"));
    record.Store(db.Common());
    // The three columns are joined to one string: the new name, then 1, then /b.doc.
    QCOMPARE(db.Scalar(QStringLiteral("select 姓名 || 选择 || 附件 from addrbook where 编号=4")).toString(),
             QStringLiteral("李四四1/b.doc"));
}

void TestLinkMan::groupListForAdministratorAndUser()
{
    LinkManTestDatabase db;
    db.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid) values (10, 'bob组', 1, 'bob')");
    db.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid) values (11, 'amy组', 3, 'amy')");
    db.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid) values (12, 'carl组', 3, 'carl')");
    // This opens amy's groups to bob. It is set before he logs in, and his list then holds group
    // 11 but not carl's 12.
    db.Run("update userInfo set AddrBookUserId='amy' where UserId='bob'");
    db.LogIn(QStringLiteral("bob"));
    // Each row becomes "id caption owner", so a group without an owner leaves a trailing blank, as
    // in "1 全部联系人 ".
    auto names = [&](bool isAdmin) {
        QStringList rows;
        const ContactGroupList groups = LoadContactGroups(
            db.Common(), ContactGroupDropDownSql(db.Common().Dialect(), isAdmin, db.Common().AddrBookUsers));
        for (const ContactGroupRow &row : groups.Rows())
            rows.append(QString::number(row.id) + QLatin1Char(' ') + row.caption + QLatin1Char(' ') + row.owner);
        return rows;
    };
    // Group 11 is listed although its parent 3 is not, so code building a tree from these rows
    // must cope with an absent parent.
    QCOMPARE(names(false), (QStringList{"1 全部联系人 ", "2 公共地址簿 ", "10 bob组 [鲍勃] bob", "11 amy组 [艾米] amy"}));
    QCOMPARE(names(true), (QStringList{"1 全部联系人 ", "2 公共地址簿 ", "3 个人地址簿 [管理员] admin",
                                       "10 bob组 [鲍勃] bob", "11 amy组 [艾米] amy", "12 carl组 carl"}));
}

void TestLinkMan::groupFieldList()
{
    // The quotes round the last name are removed while the blank inside it stays.
    const QStringList list = GroupFieldList(QStringLiteral("姓名,移动电话1,\"自定 义\""));
    QCOMPARE(list, (QStringList{"姓名", "移动电话1", "自定 义"}));
    QVERIFY(IsFieldShown(list, QStringLiteral("姓名")));
    QVERIFY(!IsFieldShown(list, QStringLiteral("性别")));
    // Names are matched without regard to case.
    QVERIFY(IsFieldShown(GroupFieldList(QStringLiteral("qq")), QStringLiteral("QQ")));
    // An empty list means no restriction, not that nothing is shown.
    QVERIFY(IsFieldShown(GroupFieldList(QString()), QStringLiteral("性别")));
}

void TestLinkMan::customFieldPositions()
{
    const QList<CustomColumn> columns{{QStringLiteral("等级"), CustomFieldKind::Text},
                                      {QStringLiteral("回访日"), CustomFieldKind::DateTime},
                                      {QStringLiteral("老客户"), CustomFieldKind::Bool},
                                      {QStringLiteral("积分"), CustomFieldKind::Other}};
    // A text or date field takes 48: label at 10, control 16 lower at 26, next label at 58. The
    // check box has no label and takes 32, from 106 to 138. A column of kind Other gets a label
    // only; -1 marks the part that is absent.
    const QList<CustomFieldPlacement> all = PlaceCustomFields(columns, {});
    QCOMPARE(all.size(), 4);
    QCOMPARE(all[0].labelTop, 10);
    QCOMPARE(all[0].controlTop, 26);
    QCOMPARE(all[0].controlWidth, 330);
    QCOMPARE(all[1].labelTop, 58);
    QCOMPARE(all[1].controlTop, 74);
    QCOMPARE(all[1].controlWidth, 150);
    QCOMPARE(all[2].labelTop, -1);
    QCOMPARE(all[2].controlTop, 106);
    QCOMPARE(all[3].labelTop, 138);
    QCOMPARE(all[3].controlTop, -1);

    // Columns left out take no room: the check box moves from 106 up to 10.
    const QList<CustomFieldPlacement> listed = PlaceCustomFields(columns, {QStringLiteral("老客户")});
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].controlTop, 10);
    QVERIFY(PlaceCustomFields(columns, {QStringLiteral("姓名"), QStringLiteral("移动电话1")}).isEmpty());
}

void TestLinkMan::customFieldKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("expected");
    QTest::newRow("server text") << int(QMetaType::QString) << "" << int(CustomFieldKind::Text);
    QTest::newRow("server date") << int(QMetaType::QDateTime) << "" << int(CustomFieldKind::DateTime);
    QTest::newRow("server bit") << int(QMetaType::Bool) << "" << int(CustomFieldKind::Bool);
    // The embedded database delivers dates and bits as strings, so there the declared type
    // decides. The server rows above have no declared type and go by the value type.
    QTest::newRow("embedded date") << int(QMetaType::QString) << "DateTime" << int(CustomFieldKind::DateTime);
    QTest::newRow("embedded bit") << int(QMetaType::QString) << "bit" << int(CustomFieldKind::Bool);
    QTest::newRow("embedded text") << int(QMetaType::QString) << "NVarChar(50)" << int(CustomFieldKind::Text);
    QTest::newRow("number") << int(QMetaType::Int) << "int" << int(CustomFieldKind::Other);
}

void TestLinkMan::customFieldKinds()
{
    QFETCH(int, type);
    QFETCH(QString, declared);
    QFETCH(int, expected);
    QCOMPARE(int(CustomFieldKindOf(QMetaType(type), declared)), expected);
}

void TestLinkMan::textsFitTheColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString name30 = QString(30, QChar(u'张'));
    // Some columns are limited in characters, here 25, and others in bytes. In GBK a Chinese
    // character takes two bytes, so QQ keeps ten of them, which is 20 bytes, and drops the
    // eleventh.
    QTest::newRow("name in characters") << "姓名" << name30 << QString(25, QChar(u'张'));
    QTest::newRow("sex") << "性别" << "男性男性男" << "男性男性";
    QTest::newRow("address fits") << "地址" << "北京市" << "北京市";
    QTest::newRow("QQ in bytes") << "QQ" << QString(11, QChar(u'号')) << QString(10, QChar(u'号'));
    QTest::newRow("card in bytes") << "会员卡号" << QString(41, QLatin1Char('9')) << QString(40, QLatin1Char('9'));
    QTest::newRow("unlimited") << "附件" << name30 << name30;
}

void TestLinkMan::textsFitTheColumns()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(FitToColumn(column, typed), stored);
}

void TestLinkMan::searchAddressIsEncoded()
{
    const QString address = CompanySearchAddress(QStringLiteral("A&B 公司#1"));
    // Unencoded, the & would start another parameter and the # would cut the rest off as a
    // fragment.
    QVERIFY(address.endsWith(QStringLiteral("?hl=zh-CN&btnI=q&q=A%26B%20%E5%85%AC%E5%8F%B8%231")));
    const QUrl url(address);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("A&B 公司#1"));
}

void TestLinkMan::messengerLinkTakesDigitsOnly()
{
    QCOMPARE(MessengerChatAddress(QStringLiteral("12345")), QStringLiteral("tencent://message/?uin=12345"));
    // A number with anything else in it yields no address at all; it is not cut down to its
    // digits, since the & would add a parameter to the link.
    QVERIFY(MessengerChatAddress(QStringLiteral("123&x=1")).isEmpty());
    QVERIFY(MessengerChatAddress(QString()).isEmpty());
}

void TestLinkMan::colourRoundTrip()
{
    // No stored value means white, whereas -1 means black, so null and negative values must stay
    // apart.
    QCOMPARE(StoredContactColor(QVariant()), QColor(Qt::white));
    QCOMPARE(StoredContactColor(qint64(-1)), QColor(Qt::black));
    // The lowest byte is red and the highest blue, the reverse of the usual RRGGBB order. Hence
    // 0x12, 0x34, 0x56 is stored as 0x563412.
    QCOMPARE(StoredContactColor(qint64(0x0000FF)), QColor(255, 0, 0));
    QCOMPARE(ContactColorValue(QColor(0x12, 0x34, 0x56)), qint64(0x563412));
}

QTEST_MAIN(TestLinkMan)
#include "tst_linkman.moc"
