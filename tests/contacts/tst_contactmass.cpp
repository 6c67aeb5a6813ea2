// The contact list's mass commands over SQLite: delete with its change log, move and copy to a
// group, marks over a range of rows, the duplicates of a column and their removal, and what a
// user who is not the administrator may change.

#include "ContactListFixture.h"

#include "contacts/ContactCommands.h"
#include "contacts/ContactFilter.h"
#include "contacts/ContactListModel.h"
#include "contacts/ContactListState.h"

#include <QSqlRecord>

namespace {

// The names go into the IN list as they are, so callers pass quoted SQL literals separated by
// commas, with a quote inside a name doubled. Earlier ticks stay set.
void TickNames(ContactListFixture &fixture, const QString &names)
{
    fixture.Run(QStringLiteral("update addrbook set 选择=1 where 姓名 in (%1)").arg(names));
}

// The filter depends on who is logged in when it is built, because IsAdmin and AddrBookUsers are
// read here. A test that switches user must do so before calling this.
QString ViewOf(ContactListFixture &fixture, const QString &groupIds)
{
    TCommon &common = fixture.Common();
    return BuildContactFilter(common.IsAdmin, common.AddrBookUsers, ContactGroupCondition(groupIds), QString());
}

// Reads a single value, so the name has to be unique in the table at that moment. Tests that copy
// or delete contacts fetch the key first.
int IdNamed(ContactListFixture &fixture, const QString &name)
{
    return fixture.Scalar(QStringLiteral("select 编号 from addrbook where 姓名='%1'").arg(name)).toInt();
}

} // namespace

// Each test builds its own fixture, so no rows or marks carry over. Most tick contacts by direct
// SQL, pass a view filter to ContactCommands, compare the returned count and then read the tables
// back, so that a right count with wrong rows still fails. The range and quote tests load through
// ContactListState and ContactListModel instead, which shows that the conditions and marks also
// work from the list's side.
class TestContactMass : public QObject
{
    Q_OBJECT

private slots:
    void deleteLogsEachContactAndKeepsTheRest();
    void failedDeleteLeavesNoLogRows();
    void moveTakesTheGroupsOwner();
    void copyKeepsEveryColumn();
    void userChangesOnlyHisOwnAndSharedContacts();
    void rangeMarksCountWhatChanged_data();
    void rangeMarksCountWhatChanged();
    void duplicatesKeepTheHighestKey();
    void duplicateValueWithAQuote();
};

void TestContactMass::deleteLogsEachContactAndKeepsTheRest()
{
    ContactListFixture fixture;
    TickNames(fixture, QStringLiteral("'张三','李四','王五','赵六'"));
    ContactCommands commands(fixture.Common());
    const QString view = ViewOf(fixture, QStringLiteral("10,11,12"));
    // Four contacts are ticked, but 赵六 is in group 13 and so outside the view: 4 - 1 = 3.
    QCOMPARE(commands.CountMarked(view).changeable, 3);

    QCOMPARE(commands.DeleteMarked(view), 3);
    QCOMPARE(fixture.Count(QStringLiteral("姓名 in ('张三','李四','王五')")), 0);
    // Unticked in the view and ticked outside it stay.
    QCOMPARE(fixture.Count(QStringLiteral("姓名 in ('O''Neil','赵六')")), 2);
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog where OpType=2 and UserId='admin' "
                                           "and LinkMan in ('张三','李四','王五') and [DateTime] is not null"))
                 .toInt(),
             3);
    // The total without conditions is again 3, so nothing was logged for 赵六 or under another type
    // or user.
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog")).toInt(), 3);
}

void TestContactMass::failedDeleteLeavesNoLogRows()
{
    ContactListFixture fixture;
    TickNames(fixture, QStringLiteral("'张三'"));
    // In SQLite an abort undoes only the failing statement and leaves earlier ones of the same
    // transaction standing. A log row written before the delete would therefore survive unless the
    // command rolls it back itself.
    fixture.Run("create trigger refuse_delete before delete on addrbook begin select raise(abort, 'refused'); end");
    ContactCommands commands(fixture.Common());
    QVERIFY_THROWS_EXCEPTION(SqlError, commands.DeleteMarked(ViewOf(fixture, QString())));
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog")).toInt(), 0);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三'")), 1);
}

void TestContactMass::moveTakesTheGroupsOwner()
{
    ContactListFixture fixture;
    ContactCommands commands(fixture.Common());
    TickNames(fixture, QStringLiteral("'张三'"));
    // 张三 leaves group 10 for group 2, whose owner is the empty user. The row must take that owner
    // and lose its mark, otherwise the next mass command would pick it up again.
    QCOMPARE(commands.MoveMarked(ViewOf(fixture, QStringLiteral("10")), 2), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三' and 分组编号=2 and userid='' and 选择=0")), 1);

    // Clears all marks, so the next count can come only from the two names ticked below.
    fixture.Run("update addrbook set 选择=0");
    TickNames(fixture, QStringLiteral("'赵六','钱七'"));
    // Of the two ticked contacts only 赵六 is in group 13, hence 1. Its owner changes to bob, who
    // owns group 10.
    QCOMPARE(commands.MoveMarked(ViewOf(fixture, QStringLiteral("13")), 10), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六' and 分组编号=10 and userid='bob'")), 1);
    // Ticked outside the view: not moved.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='钱七' and 分组编号=14 and userid='carl'")), 1);
}

void TestContactMass::copyKeepsEveryColumn()
{
    ContactListFixture fixture;
    // The column is added to both AddField and addrbook at run time, so a copy working from a
    // fixed column list would lose its value.
    fixture.Run("alter table AddField add [会员等级] NVARCHAR(50) NULL");
    fixture.Run("alter table addrbook add [会员等级] NVARCHAR(50) NULL");
    fixture.Run("update addrbook set 移动电话1='13900000001', 备注='老客户', 附件='|/tmp/a b.doc|', 生日='1980-02-03 00:00:00', "
                "[会员等级]='金卡', Color=255, 生日提醒=1, 号码类型编号=1 where 姓名='张三'");
    TickNames(fixture, QStringLiteral("'张三'"));
    // Read before the copy, while only one contact has this name.
    const int source = IdNamed(fixture, QStringLiteral("张三"));
    QCOMPARE(ContactCommands(fixture.Common()).CopyMarked(ViewOf(fixture, QStringLiteral("10")), 13), 1);

    // The copy gets the higher key, so ordering by key puts the source row first and the copy
    // second.
    QSqlQuery rows = fixture.Common().ExecSql(QStringLiteral("select * from addrbook where 姓名='张三' order by 编号"));
    QVERIFY(rows.next());
    const QSqlRecord original = rows.record();
    QVERIFY(rows.next());
    const QSqlRecord copy = rows.record();
    QVERIFY(copy.value(QStringLiteral("编号")).toInt() > source);
    QCOMPARE(copy.value(QStringLiteral("分组编号")).toInt(), 13);
    QCOMPARE(copy.value(QStringLiteral("UserId")).toString(), QStringLiteral("amy"));
    QCOMPARE(copy.value(QStringLiteral("选择")).toInt(), 0);
    QCOMPARE(original.value(QStringLiteral("选择")).toInt(), 1);
    // Both records come from the same select, so one index means the same column in each. Only the
    // key, group, owner and mark may differ, and their names are matched without regard to case
    // because the SQL here spells them both ways.
    for (int i = 0; i < original.count(); ++i) {
        const QString name = original.fieldName(i);
        if (QStringList{QStringLiteral("编号"), QStringLiteral("分组编号"), QStringLiteral("UserId"), QStringLiteral("选择")}
                .contains(name, Qt::CaseInsensitive))
            continue;
        QVERIFY2(copy.value(i) == original.value(i), qPrintable(name));
    }
    // The loop would also pass if both rows had lost the value, so the value itself is checked.
    QCOMPARE(copy.value(QStringLiteral("会员等级")).toString(), QStringLiteral("金卡"));
}

void TestContactMass::userChangesOnlyHisOwnAndSharedContacts()
{
    ContactListFixture fixture;
    // Must come before ViewOf, which takes the user's rights into the filter.
    fixture.LogIn(QStringLiteral("bob"));
    ContactCommands commands(fixture.Common());
    const QString everything = ViewOf(fixture, QString());
    // 赵六 is amy's: bob sees it, ticks it, and may not change it.
    TickNames(fixture, QStringLiteral("'张三','公共甲','赵六'"));
    const MarkedContacts marked = commands.CountMarked(everything);
    QCOMPARE(marked.changeable, 2);
    QCOMPARE(marked.othersOnly, 1);
    QCOMPARE(commands.DeleteMarked(everything), 2);
    QCOMPARE(fixture.Count(QStringLiteral("姓名 in ('张三','公共甲')")), 0);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六' and 分组编号=13")), 1);

    // 赵六 is the only contact still ticked after the delete, and it is amy's, so the move finds
    // nothing to change.
    QCOMPARE(commands.MoveMarked(everything, 11), 0);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六' and 分组编号=13 and userid='amy'")), 1);
    TickNames(fixture, QStringLiteral("'李四'"));
    QCOMPARE(commands.MoveMarked(everything, 12), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='李四' and 分组编号=12")), 1);

    // The duplicates of his view are his to delete only where they are his own.
    fixture.Run("update addrbook set 移动电话1='139' where 姓名 in ('王五','赵六','O''Neil')");
    QCOMPARE(commands.Duplicates(QStringLiteral("移动电话1"), QStringLiteral(" 1=1 ")).size(), 1);
    // Three rows share 139. 赵六 is amy's and stays, and of the other two one is kept and one
    // deleted, which leaves 3 - 1 = 2.
    QCOMPARE(commands.DeleteSurplusDuplicates(QStringLiteral("移动电话1"), QStringLiteral(" 1=1 ")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("移动电话1='139'")), 2);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六'")), 1);
}

void TestContactMass::rangeMarksCountWhatChanged_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("markedAfter");
    // Five rows, two of them ticked, one with a null mark; the counter starts at 2.
    QTest::newRow("全选") << int(MarkChange::All) << 5 << 5;
    QTest::newRow("不选") << int(MarkChange::None) << 0 << 0;
    // The two ticked rows go off and the other three go on: 2 - 2 + 3 = 3. The null mark has to
    // count as unticked; if inverting left it null, the result would be 2.
    QTest::newRow("反选") << int(MarkChange::Invert) << 3 << 3;
}

void TestContactMass::rangeMarksCountWhatChanged()
{
    QFETCH(int, change);
    QFETCH(int, counted);
    QFETCH(int, markedAfter);
    ContactListFixture fixture;
    TickNames(fixture, QStringLiteral("'张三','李四'"));
    fixture.Run("update addrbook set 选择=null where 姓名='王五'");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.GroupCondition = ContactGroupCondition(QStringLiteral("2,10,11,12"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(model.RecordCount(), 6);
    // The ticks were written straight to the table, past the state object, so its counter is set
    // to 2 by hand.
    state.UpdateSelectedCount(2, QLatin1Char('='));
    // Rows are picked by name, so the test does not depend on the list's order. 公共乙 is left out as
    // a control that must keep its mark: 6 - 1 = 5 rows.
    QList<int> rows;
    for (int row = 0; row < model.RecordCount(); ++row) {
        if (model.Value(row, QStringLiteral("姓名")).toString() != QStringLiteral("公共乙"))
            rows << row;
    }
    QVERIFY(state.ChangeRowMarks(rows, MarkChange(change)));
    QCOMPARE(state.SelectedCount(), counted);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), markedAfter);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='公共乙' and 选择=0")), 1);
}

void TestContactMass::duplicatesKeepTheHighestKey()
{
    ContactListFixture fixture;
    ContactCommands commands(fixture.Common());
    // A is shared by three contacts and B by two. Two more get an empty string and the rest keep
    // what the fixture gave them.
    const char *numbers[][2] = {{"公共甲", "A"}, {"公共乙", "B"}, {"张三", "A"}, {"李四", "B"}, {"王五", "A"},
                                {"管理员客户", ""}, {"赵六", ""}};
    for (const auto &[name, number] : numbers) {
        fixture.Run(QStringLiteral("update addrbook set 移动电话1='%1' where 姓名='%2'")
                        .arg(QString::fromUtf8(number), QString::fromUtf8(name)));
    }
    const QString all = QStringLiteral(" 1=1 ");
    QList<DuplicateValue> values = commands.Duplicates(QStringLiteral("移动电话1"), all);
    // Sorted here so that the checks do not rely on the order Duplicates returns.
    std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.value < b.value; });
    QCOMPARE(values.size(), 2);
    QCOMPARE(values[0].value, QStringLiteral("A"));
    QCOMPARE(values[0].count, 3);
    QCOMPARE(values[1].count, 2);
    // One row of each value is kept: (3 - 1) + (2 - 1) = 3.
    QCOMPARE(commands.CountSurplusDuplicates(QStringLiteral("移动电话1"), all), 3);
    // 王五 and 李四 are expected to hold the highest keys of their values, so this relies on the order
    // in which the fixture adds contacts. The keys are read now to compare with the survivors.
    const int lastA = IdNamed(fixture, QStringLiteral("王五"));
    const int lastB = IdNamed(fixture, QStringLiteral("李四"));

    QCOMPARE(commands.DeleteSurplusDuplicates(QStringLiteral("移动电话1"), all), 3);
    QCOMPARE(fixture.Scalar(QStringLiteral("select 编号 from addrbook where 移动电话1='A'")).toInt(), lastA);
    QCOMPARE(fixture.Scalar(QStringLiteral("select 编号 from addrbook where 移动电话1='B'")).toInt(), lastB);
    // Empty and null numbers are not duplicates.
    QCOMPARE(fixture.Count(QStringLiteral("移动电话1='' or 移动电话1 is null")), 5);
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog where OpType=2")).toInt(), 3);
    QVERIFY(commands.Duplicates(QStringLiteral("移动电话1"), all).isEmpty());
    // A field outside the panel's list never reaches the statement.
    QVERIFY(commands.Duplicates(QStringLiteral("商务"), all).isEmpty());
    QCOMPARE(commands.CountSurplusDuplicates(QStringLiteral("1=1) or (1"), all), 0);
}

void TestContactMass::duplicateValueWithAQuote()
{
    ContactListFixture fixture;
    // The arguments are given in SQL form, with the quote doubled, and add a second contact of a
    // name the fixture already has.
    fixture.AddContact("O''Neil", 2, "''");
    ContactCommands commands(fixture.Common());
    const QList<DuplicateValue> values = commands.Duplicates(QStringLiteral("姓名"), QStringLiteral(" 1=1 "));
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0].value, QStringLiteral("O'Neil"));
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    // The value goes in as read, with a single quote. DuplicateCondition has to quote it, or the
    // load below would fail or find other rows.
    state.ExtraCondition = ContactCommands::DuplicateCondition(QStringLiteral("姓名"), values[0].value);
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(model.RecordCount(), 2);
}

// The class with Q_OBJECT is in a .cpp file, so the moc output is included after it.
QTEST_MAIN(TestContactMass)
#include "tst_contactmass.moc"
