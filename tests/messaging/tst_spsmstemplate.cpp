// Personalised SMS: placeholders, the group subtree, and the rows of the order and work-order
// views with their owners' visibility.

#include "NetCommonTestSupport.h"
#include "core/SqlLiteral.h"
#include "messaging/SpSmsTemplate.h"

#include <QtTest>

using namespace SpSms;

// Two kinds of test share this class. The text tests call FillTemplate, the label tables and
// GenerateMessages directly with lambdas as data source; the others fill a NetCommonWorld
// database, run the SQL text returned by the builders and compare the contact names that come
// back. Labels are what the user writes between <% and %>, and ColumnOfLabel leads from a label to
// the column that holds its value.
class TestSpSmsTemplate : public QObject
{
    Q_OBJECT
private slots:
    void fillTemplate_data();
    void fillTemplate();
    void orderLabelsResolvePayTypeFirst();
    void numberColumnChoice();
    void groupSubtreeOnSqlite();
    void ordersRespectVisibility_data();
    void ordersRespectVisibility();
    void workOrdersRespectOwner();
    void generateSkipsRejectedNumbers();
    void generateTakesTheMobileForm_data();
    void generateTakesTheMobileForm();
};

// labels and values belong together by index. The cases pin down that placeholders are replaced
// label by label in list order, each pass working on the text left by the one before, and that a
// placeholder without an exactly matching label stays as written.
void TestSpSmsTemplate::fillTemplate_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");

    const QStringList nameAndUnit{QStringLiteral("姓名"), QStringLiteral("单位")};
    // Every occurrence is replaced, not just the first.
    QTest::newRow("twice") << QStringLiteral("<%姓名%>您好，<%姓名%>") << nameAndUnit
                           << QStringList{QStringLiteral("张三"), QStringLiteral("甲")} << QStringLiteral("张三您好，张三");
    // The label has to match to the character: the blank after <% makes this a different label, so
    // the text is left alone.
    QTest::newRow("blank inside label stays") << QStringLiteral("<% 姓名%>") << nameAndUnit
                                              << QStringList{QStringLiteral("张三"), QString()} << QStringLiteral("<% 姓名%>");
    QTest::newRow("unknown label stays") << QStringLiteral("<%生日%>") << nameAndUnit
                                         << QStringList{QStringLiteral("张三"), QString()} << QStringLiteral("<%生日%>");
    // 姓名 comes first and puts <%单位%> into the text; the later pass for 单位 finds it there and turns
    // it into 甲.
    QTest::newRow("value holding a later placeholder")
        << QStringLiteral("<%姓名%>") << nameAndUnit << QStringList{QStringLiteral("<%单位%>"), QStringLiteral("甲")}
        << QStringLiteral("甲");
    // The reverse case: 姓名 has had its turn before 单位 brings <%姓名%> in, so the inserted
    // placeholder survives.
    QTest::newRow("value holding an earlier placeholder")
        << QStringLiteral("<%单位%>") << nameAndUnit << QStringList{QStringLiteral("张三"), QStringLiteral("<%姓名%>")}
        << QStringLiteral("<%姓名%>");
    // The list order decides when a label is replaced, not where its value lands: 姓名 is a and 单位
    // is b, and the template's own order gives b-a.
    QTest::newRow("labels in list order")
        << QStringLiteral("<%单位%>-<%姓名%>") << nameAndUnit << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringLiteral("b-a");
}

void TestSpSmsTemplate::fillTemplate()
{
    QFETCH(QString, templateText);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    // The lambda finds a value through the position of its label. QStringList::value returns an
    // empty string for an index outside the list, so a label without a value cannot crash the
    // test.
    QCOMPARE(FillTemplate(templateText, labels, [&](const QString &label) { return values.value(labels.indexOf(label)); }),
             expected);
}

// The order table contains 付款类型 twice, for two different columns. The lookup takes the first
// entry, payType, and the order of the table is therefore part of its meaning: moving entries
// could change what existing templates print.
void TestSpSmsTemplate::orderLabelsResolvePayTypeFirst()
{
    const LabelTable &table = OrderLabels();
    QCOMPARE(LabelsOf(table).count(QStringLiteral("付款类型")), 2);
    QCOMPARE(ColumnOfLabel(table, QStringLiteral("付款类型")), QStringLiteral("payType"));
    QCOMPARE(ColumnOfLabel(table, QStringLiteral("客户电话")), QStringLiteral("电话"));
    QCOMPARE(ColumnOfLabel(table, QStringLiteral("剩余积分")), QStringLiteral("BalInte"));
    // The first and last labels fix the two ends of the work-order list.
    QCOMPARE(LabelsOf(WorkLabels()).first(), QStringLiteral("工单编号"));
    QCOMPARE(LabelsOf(WorkLabels()).last(), QStringLiteral("CreateDate"));

    // Answers 现金 if the label leads to payType and "mode" otherwise. The duplicate label is
    // replaced in its first pass, and the second pass finds no placeholder left, so "mode" cannot
    // appear.
    const QString text = FillTemplate(QStringLiteral("<%付款类型%>"), LabelsOf(table), [&](const QString &label) {
        return ColumnOfLabel(table, label) == QStringLiteral("payType") ? QStringLiteral("现金") : QStringLiteral("mode");
    });
    QCOMPARE(text, QStringLiteral("现金"));
}

// Both functions rank known labels by preference and not by position: 号码 wins although 手机号码 stands
// before it, and 手机 wins over the earlier 移动电话1. Without a known label a sheet falls back to its
// first column.
void TestSpSmsTemplate::numberColumnChoice()
{
    QCOMPARE(SheetNumberLabel({QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("号码")}), QStringLiteral("号码"));
    QCOMPARE(SheetNumberLabel({QStringLiteral("姓名"), QStringLiteral("x")}), QStringLiteral("姓名"));
    QCOMPARE(PreferredNumberLabel({QStringLiteral("移动电话1"), QStringLiteral("手机")}, QStringLiteral("x")), QStringLiteral("手机"));
    QCOMPARE(PreferredNumberLabel({QStringLiteral("a")}, QStringLiteral("a")), QStringLiteral("a"));
}

// Builds a small tree and checks the id list of a subtree, then uses that list to select contacts.
// 客户 has the children 北京 and 上海, 海淀 lies under 北京, and 供应商 is a separate root.
void TestSpSmsTemplate::groupSubtreeOnSqlite()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    TCommon &common = *world.common;
    // Returns the new group's id by reading the highest 编号. This works because ids grow and
    // nothing else inserts groups between the two statements.
    auto addGroup = [&](const QString &name, int parent) {
        common.ExecSql(QStringLiteral("insert into addrbookgroup (分组名称,父级分组编号,userid) values (?,?,'bob')"), {name, parent});
        QSqlQuery id = common.ExecSql(QStringLiteral("select max(编号) from addrbookgroup"));
        id.next();
        return id.value(0).toInt();
    };
    // A parent of 0 marks a group at the top level.
    const int top = addGroup(QStringLiteral("客户"), 0);
    const int child = addGroup(QStringLiteral("北京"), top);
    const int other = addGroup(QStringLiteral("供应商"), 0);
    // Inserted before 上海 on purpose of order: the grandchild gets a smaller id than the second
    // child, so sorting by id and walking by level give different lists.
    const int grandChild = addGroup(QStringLiteral("海淀"), child);
    const int second = addGroup(QStringLiteral("上海"), top);

    QList<GroupNode> groups;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 编号,父级分组编号 from addrbookgroup order by 编号"));
    while (rows.next())
        groups.append({rows.value(0).toInt(), rows.value(1).toInt()});

    // Id 0 stands for no particular group and gives an empty list.
    QCOMPARE(GroupIdList(groups, 0), QString());
    // The walk goes level by level: the group itself, its two children, then the grandchild. Going
    // down each branch first would put 海淀 before 上海.
    QCOMPARE(GroupIdList(groups, top), QStringLiteral("%1,%2,%3,%4").arg(top).arg(child).arg(second).arg(grandChild));
    // A group without children still lists itself.
    QCOMPARE(GroupIdList(groups, other), QString::number(other));

    // One contact for each reason to be in or out: 甲 is bob's and deep in the subtree, 乙 belongs
    // to eve, 丙 has no owner, and 丁 is bob's but lies in the other root.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,分组编号,userid) values ('甲','13800000001',?,'bob'),"
                                  "('乙','13800000002',?,'eve'),('丙','13800000003',?,''),('丁','13800000004',?,'bob')"),
                   {grandChild, child, top, other});
    // The visible users are passed as finished SQL literals, so quoting is the caller's job. bob's
    // list yields 甲 and also 丙, because contacts with an empty owner are shared with everyone. The
    // appended "order by" relies on the built statement ending where such a clause may follow.
    QSqlQuery visible = common.ExecSql(
        ContactGroupRowsSql(GroupIdList(groups, top), false, {SqlLiteral::Text(QStringLiteral("bob"))}) + QStringLiteral(" order by 姓名"));
    QStringList names;
    while (visible.next())
        names << visible.record().value(QStringLiteral("姓名")).toString();
    // Sorting both lists makes the comparison independent of how the database orders Chinese text.
    names.sort();
    QStringList expected{QStringLiteral("甲"), QStringLiteral("丙")};
    expected.sort();
    QCOMPARE(names, expected);
}

namespace {

// Creates a contact and an order that points to it, both with the same owner. The order's id
// doubles as the contact's name, so a name coming out of the order view tells which order was
// found. The contact id is read as the highest 编号, so no other contact may be inserted in between.
void AddOrder(TCommon &common, const QString &id, const QString &owner, const QString &mobile)
{
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userid) values (?,?,?)"), {id, mobile, owner});
    QSqlQuery contact = common.ExecSql(QStringLiteral("select max(编号) from addrbook"));
    contact.next();
    common.ExecSql(QStringLiteral("insert into orders (ID,LinkManId,payType,payMode,UserId) values (?,?,'现金','月结',?)"),
                   {id, contact.value(0), owner});
}

// Runs a statement and returns the contact names sorted, so callers must sort their expected list
// too. The column is read by name, which requires the statement to deliver one called 姓名.
QStringList Names(TCommon &common, const QString &sql)
{
    QStringList names;
    QSqlQuery rows = common.ExecSql(sql);
    while (rows.next())
        names << rows.record().value(QStringLiteral("姓名")).toString();
    names.sort();
    return names;
}

} // namespace

// An empty owner means that no single user was chosen; then isAdmin decides between everything and
// the visible list. The list for the admin case leaves out o4, which the test body adds.
void TestSpSmsTemplate::ordersRespectVisibility_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("admin, all users") << QString() << true << QStringList{QStringLiteral("o1"), QStringLiteral("o2"), QStringLiteral("o3")};
    QTest::newRow("user, visible list") << QString() << false << QStringList{QStringLiteral("o1"), QStringLiteral("o2")};
    QTest::newRow("owner chosen") << QStringLiteral("eve") << true << QStringList{QStringLiteral("o2"), QStringLiteral("o4")};
}

// Four orders belong to bob, eve, mallory and nobody. The same ids and visible users go into every
// case, so the differences in the result come from owner and isAdmin alone.
void TestSpSmsTemplate::ordersRespectVisibility()
{
    QFETCH(QString, owner);
    QFETCH(bool, isAdmin);
    QFETCH(QStringList, expected);
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    TCommon &common = *world.common;
    AddOrder(common, QStringLiteral("o1"), QStringLiteral("bob"), QStringLiteral("13800000001"));
    AddOrder(common, QStringLiteral("o2"), QStringLiteral("eve"), QStringLiteral("13800000002"));
    AddOrder(common, QStringLiteral("o3"), QStringLiteral("mallory"), QStringLiteral("13800000003"));
    AddOrder(common, QStringLiteral("o4"), QString(), QStringLiteral("13800000004"));
    // Asks for all four orders by id, so whatever is missing from the result was removed by the
    // visibility rule.
    const QString ids = SqlLiteral::TextList({QStringLiteral("o1"), QStringLiteral("o2"), QStringLiteral("o3"), QStringLiteral("o4")});
    // Passed for the admin as well, where it must not narrow the result: o3 of mallory is still
    // expected there.
    const QStringList visible{SqlLiteral::Text(QStringLiteral("bob")), SqlLiteral::Text(QStringLiteral("eve"))};
    QStringList all = expected;
    // Shared rows (empty owner) belong to no visible-user list, but to every chosen owner.
    if (owner.isEmpty() && isAdmin)
        all << QStringLiteral("o4");
    all.sort();
    QCOMPARE(Names(common, OrderRowsSql(ids, owner, isAdmin, visible)), all);
}

// Work orders take an owner but no visible list. A chosen owner gets the own and the shared rows,
// and an empty owner lifts the restriction.
void TestSpSmsTemplate::workOrdersRespectOwner()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    TCommon &common = *world.common;
    for (const QString &owner : {QStringLiteral("bob"), QStringLiteral("eve"), QString()}) {
        common.ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userid) values (?,'13900000000',?)"),
                       {QStringLiteral("w-") + owner, owner});
        // The subselect picks the contact inserted just before, so the two statements must stay
        // together in this order.
        common.ExecSql(QStringLiteral("insert into workList (WorkId,LinkManId,UserId) values (?,(select max(编号) from addrbook),?)"),
                       {QStringLiteral("W-") + owner, owner});
    }
    // The database assigns these ids, so they are read back instead of being assumed.
    QSqlQuery ids = common.ExecSql(QStringLiteral("select ID from workList"));
    QStringList idList;
    while (ids.next())
        idList << ids.value(0).toString();
    QCOMPARE(Names(common, WorkRowsSql(SqlLiteral::TextList(idList), QStringLiteral("bob"))),
             (QStringList{QStringLiteral("w-"), QStringLiteral("w-bob")}));
    QCOMPARE(Names(common, WorkRowsSql(SqlLiteral::TextList(idList), QString())).size(), 3);

    // The added condition drops the shared row that the view delivers beside eve's, leaving one
    // definite row to fill the template from. It can be appended only because the built statement
    // ends inside its where clause.
    QSqlQuery row = common.ExecSql(WorkRowsSql(SqlLiteral::TextList(idList), QStringLiteral("eve")) + QStringLiteral(" and userId='eve'"));
    QVERIFY(row.next());
    // Follows the whole path from label to text: label, column, value in the record, ValueText.
    // The result W-eve:w-eve combines a field of the work order with one of its contact.
    const QString text = FillTemplate(QStringLiteral("<%工单编号%>:<%姓名%>"), LabelsOf(WorkLabels()), [&](const QString &label) {
        return ValueText(row.record().value(ColumnOfLabel(WorkLabels(), label)));
    });
    QCOMPARE(text, QStringLiteral("W-eve:w-eve"));
}

// Five rows go in and two messages come out: "abc", the empty cell and the +852 number are dropped
// without an error. Message 1 comes from sheet row 3, so an index into the result must not be used
// as a row number.
void TestSpSmsTemplate::generateSkipsRejectedNumbers()
{
    const QStringList numbers{QStringLiteral("13800000001"), QStringLiteral("abc"), QString(), QStringLiteral("13800000002"),
                              QStringLiteral("+852 9123 4567")};
    const QList<Message> messages = GenerateMessages(QStringLiteral("<%号码%>"), {QStringLiteral("号码")}, QStringLiteral("号码"),
                                                     int(numbers.size()), [&](int row, const QString &) { return numbers.at(row); });
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(1).number, QStringLiteral("13800000002"));
    QCOMPARE(messages.at(1).text, QStringLiteral("13800000002"));
}

// A sheet's numbers as people write them become the messages' numbers in their mobile form.
void TestSpSmsTemplate::generateTakesTheMobileForm_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("number");
    QTest::newRow("+86 and brackets") << "+86 (138) 0000 0001" << "13800000001";
    QTest::newRow("0086 and dashes") << "0086-138-0000-0001" << "13800000001";
    QTest::newRow("area code and dash") << "010-88887777" << "01088887777";
    QTest::newRow("an extension keeps its dash") << "010123456789-1234" << "010123456789-1234";
}

void TestSpSmsTemplate::generateTakesTheMobileForm()
{
    QFETCH(QString, written);
    QFETCH(QString, number);
    const QList<Message> messages = GenerateMessages(QStringLiteral("您好<%号码%>"), {QStringLiteral("号码")}, QStringLiteral("号码"),
                                                     1, [&](int, const QString &) { return written; });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().number, number);
    // Only the number to dial is normalised. The text shows the cell as it was written, so
    // "010-88887777" is sent to 01088887777 but reads 您好010-88887777.
    QCOMPARE(messages.first().text, QStringLiteral("您好") + written);
}

QTEST_GUILESS_MAIN(TestSpSmsTemplate)
#include "tst_spsmstemplate.moc"
