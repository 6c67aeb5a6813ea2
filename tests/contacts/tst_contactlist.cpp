// The contact list's filter texts, loading by owner and group, the check marks and the
// dataset that reads its rows a page at a time.

#include "ContactListFixture.h"

#include "contacts/ContactFilter.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactListModel.h"
#include "contacts/ContactListState.h"
#include "contacts/ContactColumns.h"
#include "contacts/ContactImport.h"
#include "contacts/ContactSortOrder.h"
#include "contacts/LinkManRecord.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "db/PinyinInitials.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <QSqlQuery>

namespace {

// Gives the names as a set, so row order and repeated names are lost. Tests that care about order
// or about the number of rows read the model row by row or check RecordCount as well. Asking for
// each row in turn also makes the model fetch the pages those rows lie on.
QSet<QString> Names(const ContactListModel &model)
{
    QSet<QString> names;
    for (int row = 0; row < model.RecordCount(); ++row)
        names << model.Value(row, QStringLiteral("姓名")).toString();
    return names;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// before the test it is named after, once, to fill the rows that QFETCH reads. Tests that touch
// the database build a fixture of their own, so marks, logins and added columns don't pass from
// one test to the next.
class TestContactList : public QObject
{
    Q_OBJECT

private slots:
    void buildContactFilter_data();
    void buildContactFilter();
    void quickQueryTexts();
    void markStatementsForSqlServer();
    void visibility_data();
    void visibility();
    void groupSubtreeFiltersTheList();
    void clearSelectionTouchesOnlyTheCurrentView();
    void massMarksCountAndKeepNullMarks();
    void toggleCountsAndEmptyListDoesNothing();
    void periodOfOneDayCoversTheWholeDay();
    void nameQueryWithApostrophe();
    void failedLoadEmptiesSearchAndKeepsGroup();
    void rowsAreReadAPageAtATime();
    void pagesFollowTheGridOrder();
    void columnAddedElsewhereShowsAtTheNextOpen();
    void nameSearchReadsStoredInitials();
    void searchCountsAndRows_data();
    void searchCountsAndRows();
    void writersKeepNameInitials_data();
    void writersKeepNameInitials();
    void clearSelectionReadsOnlyMarkedRows_data();
    void clearSelectionReadsOnlyMarkedRows();
    void rowColours();
    void sortClicks_data();
    void sortClicks();
    void severalColumnsSortTheRows();
    void sortOnADroppedColumnIsDropped();
    void columnNamedWithABracketEditsAndSorts();
};

// The texts are compared to the letter, spaces included. The base " where 1=1 " is there so that
// each further part can be joined with "and" without asking whether it is the first. A fragment
// brings its own blanks, so two in a row between parts are expected.
void TestContactList::buildContactFilter_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("filter");
    // A contact with an empty owner is shared and passes the second half. A null owner passes
    // neither half, because comparing null gives no true result, so such a contact stays out of an
    // ordinary user's list.
    const QString owner = QStringLiteral(" and (addrbook.userid in ('bob','amy') or addrbook.userid='')");
    QTest::newRow("admin, nothing") << true << QString() << QString() << QStringLiteral(" where 1=1 ");
    QTest::newRow("user, nothing") << false << QString() << QString() << QStringLiteral(" where 1=1 ") + owner;
    QTest::newRow("admin, group") << true << QStringLiteral("[分组编号] in(7)") << QString()
                                  << QStringLiteral(" where 1=1  and  ( [分组编号] in(7) ) ");
    QTest::newRow("user, search") << false << QString() << QStringLiteral("单位 like '%a%'")
                                  << QStringLiteral(" where 1=1 ") + owner + QStringLiteral(" and  ( 单位 like '%a%' ) ");
    QTest::newRow("user, group and search")
        << false << QStringLiteral("[分组编号] in(7,12)") << QStringLiteral("x=1")
        << QStringLiteral(" where 1=1 ") + owner + QStringLiteral(" and  ( [分组编号] in(7,12) )  And  ( x=1 ) ");
}

void TestContactList::buildContactFilter()
{
    QFETCH(bool, admin);
    QFETCH(QString, group);
    QFETCH(QString, extra);
    QFETCH(QString, filter);
    // The owners are handed over as finished SQL literals, quotes included, and go into the "in"
    // list as they are. They are passed for the admin rows too, whose expected texts hold no owner
    // part, so the flag alone decides.
    QCOMPARE(BuildContactFilter(admin, {QStringLiteral("'bob'"), QStringLiteral("'amy'")}, group, extra), filter);
    // The count goes without the filter only when it holds no condition.
    QCOMPARE(ContactCountFilter(filter), admin && group.isEmpty() && extra.isEmpty() ? QString() : filter);
}

// Checks the SQL Server wording of the quick queries without a server: the dialect object only
// shapes the text, so the functions can be compared as plain strings.
void TestContactList::quickQueryTexts()
{
    const SqlServerDialect server;
    QCOMPARE(ContactPeriodCondition(server, ContactPeriod::Today), QStringLiteral(" DATEDIFF(day, 客户记录日期, getdate())=0 "));
    QCOMPARE(ContactPeriodCondition(server, ContactPeriod::ThisWeek), QStringLiteral(" DATEDIFF(week, 客户记录日期, getdate())=0 "));
    QCOMPARE(ContactPeriodCondition(server, ContactPeriod::ThisMonth), QStringLiteral(" DATEDIFF(month, 客户记录日期, getdate())=0 "));
    // The typed text is trimmed and its apostrophe doubled: "  o'n " becomes o''n between two
    // percent signs. The three alternatives are the stored initials, the name itself, and initials
    // computed by the server, the last only for rows whose stored initials are null.
    QCOMPARE(ContactNameCondition(server, QStringLiteral("  o'n ")),
             QStringLiteral("姓名拼音 like '%o''n%' escape '!' or 姓名 like '%o''n%' escape '!' or (姓名拼音 is null and "
                            "dbo.f_GetPy(姓名) like '%o''n%' escape '!')"));
    // Wildcards typed are matched as they stand; on SQL Server the pattern is a Unicode literal.
    SqlLiteral::UseDialect(&server);
    // Each of %, _ and [ gets the escape character ! before it, so 5%_[ becomes 5!%!_![ and then
    // the outer percent signs are put on. Without the escape, a typed % would match every name
    // that has a 5 in it.
    QCOMPARE(ContactNameCondition(server, QStringLiteral("5%_[")),
             QStringLiteral("姓名拼音 like N'%5!%!_![%' escape '!' or 姓名 like N'%5!%!_![%' escape '!' or (姓名拼音 is null "
                            "and dbo.f_GetPy(姓名) like N'%5!%!_![%' escape '!')"));
    SqlLiteral::ForgetDialect(&server);
    // Blanks alone count as no search. The empty condition is left out by BuildContactFilter, as
    // its "nothing" rows show, so the list is not narrowed.
    QVERIFY(ContactNameCondition(server, QStringLiteral("   ")).isEmpty());
    QCOMPARE(ContactGroupCondition(QStringLiteral("7,12")), QStringLiteral("[分组编号] in(7,12)"));
    // No group numbers must give no condition at all, since "in()" with nothing inside is not
    // valid on SQL Server.
    QVERIFY(ContactGroupCondition(QString()).isEmpty());
}

void TestContactList::markStatementsForSqlServer()
{
    const SqlServerDialect server;
    const QString filter = QStringLiteral(" where 1=1 ");
    QCOMPARE(MarkContactsSql(server, MarkChange::All, filter), QStringLiteral("Update addrbook Set 选择 = 1 where 1=1 "));
    QCOMPARE(MarkContactsSql(server, MarkChange::None, filter), QStringLiteral("Update addrbook Set 选择 = 0 where 1=1 "));
    // Bitwise not swaps 0 and 1 only on a bit column. On an ordinary integer, as SQLite keeps it,
    // ~0 is -1, so the inversion has to be worded by the dialect. A null mark stays null under it.
    QCOMPARE(MarkContactsSql(server, MarkChange::Invert, filter),
             QStringLiteral("Update addrbook Set 选择 = ~选择  where 1=1 "));
    QCOMPARE(MarkedContactsCondition(QString()), QStringLiteral(" where 选择=1"));
    // The mark condition starts with "where" if the filter is empty and with "and" if there
    // already is one. A filter passed in must therefore begin with its own "where".
    QCOMPARE(MarkedContactsCondition(filter), QStringLiteral(" where 1=1  and 选择=1"));
}

// The expected names also describe the fixture's contacts: ten in all, of which bob sees seven and
// carl three. Other tests here rely on these numbers. 无主 is the contact whose owner is null, and
// only the administrator's row lists it.
void TestContactList::visibility_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("administrator sees all, null owner too")
        << QStringLiteral("admin")
        << QStringList{"公共甲", "公共乙", "管理员客户", "张三", "李四", "O'Neil", "王五", "赵六", "钱七", "无主"};
    QTest::newRow("bob: own, granted and shared")
        << QStringLiteral("bob") << QStringList{"公共甲", "公共乙", "张三", "李四", "O'Neil", "王五", "赵六"};
    QTest::newRow("carl: own and shared") << QStringLiteral("carl") << QStringList{"公共甲", "公共乙", "钱七"};
}

// LoadContacts returns an error text, and an empty one means success. The login comes before the
// load because the owner part of the filter depends on who is logged in at that moment.
void TestContactList::visibility()
{
    QFETCH(QString, user);
    QFETCH(QStringList, seen);
    ContactListFixture fixture;
    fixture.LogIn(user);
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), QSet<QString>(seen.begin(), seen.end()));
}

void TestContactList::groupSubtreeFiltersTheList()
{
    ContactListFixture fixture;
    fixture.LogIn(QStringLiteral("bob"));
    const ContactGroupList groups = LoadContactGroups(
        fixture.Common(), ContactGroupTreeSql(fixture.Common().Dialect(), false, QStringLiteral("bob"),
                                              fixture.Common().AddrBookUsers));
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    // Group 11 has group 12 below it, so picking 11 gives both numbers, and contacts filed in the
    // subgroup show up under the parent.
    state.GroupCondition = ContactGroupCondition(groups.SubtreeIds(11));
    QCOMPARE(state.GroupCondition, QStringLiteral("[分组编号] in(11,12)"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"李四", "O'Neil", "王五"}));

    // The root stands for no restriction: its subtree gives an empty text and so an empty
    // condition. The list then holds all seven contacts bob may see, the same number as in the
    // visibility test.
    state.GroupCondition = ContactGroupCondition(groups.SubtreeIds(groups.RootId()));
    QVERIFY(state.GroupCondition.isEmpty());
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(model.RecordCount(), 7);
}

void TestContactList::clearSelectionTouchesOnlyTheCurrentView()
{
    ContactListFixture fixture;
    fixture.Run("update addrbook set 选择=1");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    // Sets the counter by hand to 5, a value that is not the number of marks, so that the 0 after
    // clearing shows it was reset.
    state.UpdateSelectedCount(5, QLatin1Char('='));
    state.GroupCondition = ContactGroupCondition(QStringLiteral("10,11,12"));
    // No load comes before this call: the rows to clear are chosen by the conditions held in the
    // state, not by rows already shown. Of the ten marked contacts, four lie in groups 10 to 12,
    // which leaves six marked.
    state.ClearSelection();
    QCOMPARE(state.SelectedCount(), 0);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1 and 分组编号 in (10,11,12)")), 0);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 6);

    // A user's view reaches neither other users' contacts nor those without owner.
    fixture.Run("update addrbook set 选择=1");
    fixture.LogIn(QStringLiteral("carl"));
    state.GroupCondition.clear();
    // The same state object now serves another user, so the owner part has to be worked out at the
    // call and not kept from construction. Carl's view holds three of the ten contacts, and the
    // other seven keep their marks.
    state.ClearSelection();
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 7);
    QCOMPARE(fixture.Count(QStringLiteral("选择=0 and 姓名 in ('公共甲','公共乙','钱七')")), 3);
}

// The view holds four contacts: 张三 marked, 李四 with a null mark, O'Neil and 王五 unmarked. 赵六 is
// marked but lies outside the group, and serves to show that mass changes stop at the edge of the
// view.
void TestContactList::massMarksCountAndKeepNullMarks()
{
    ContactListFixture fixture;
    fixture.Run("update addrbook set 选择=1 where 姓名 in ('张三', '赵六')");
    fixture.Run("update addrbook set 选择=null where 姓名='李四'");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.GroupCondition = ContactGroupCondition(QStringLiteral("10,11,12"));
    QVERIFY(state.LoadContacts().isEmpty());
    // The counter is given its starting value here because the marks were written straight to the
    // table. The inversion that follows builds on it.
    state.UpdateSelectedCount(1, QLatin1Char('='));

    state.ChangeMarks(MarkChange::Invert);
    // The counter says 3, the four rows of the view less the one marked before, while the table
    // holds two marks. The difference is 李四, whose null mark stays null when inverted but is not
    // taken off the counter.
    QCOMPARE(state.SelectedCount(), 3);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1 and 分组编号 in (10,11,12)")), 2); // O'Neil, 王五
    QCOMPARE(fixture.Count(QStringLiteral("选择 is null")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='赵六' and 选择=1")), 1); // outside the view

    // Unlike the inversion, setting all marks overwrites a null mark too, so table and counter
    // agree at four.
    state.ChangeMarks(MarkChange::All);
    QCOMPARE(state.SelectedCount(), 4);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1 and 分组编号 in (10,11,12)")), 4);
    QCOMPARE(model.Value(0, QStringLiteral("选择")).toInt(), 1); // the dataset was refreshed

    state.ChangeMarks(MarkChange::None);
    QCOMPARE(state.SelectedCount(), 0);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 1);
}

// A toggle returns whether it changed a row. On the empty list row 0 does not exist, so the call
// must return false. With one contact shown, two toggles take the counter to 1 and back to 0, and
// the table follows each time.
void TestContactList::toggleCountsAndEmptyListDoesNothing()
{
    ContactListFixture fixture;
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.ExtraCondition = QStringLiteral("1=0");
    QVERIFY(state.LoadContacts().isEmpty());
    QVERIFY(!state.ToggleSelection(0));

    state.ExtraCondition = QStringLiteral("姓名='张三'");
    QVERIFY(state.LoadContacts().isEmpty());
    QVERIFY(state.ToggleSelection(0));
    QCOMPARE(state.SelectedCount(), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三' and 选择=1")), 1);
    QVERIFY(state.ToggleSelection(0));
    QCOMPARE(state.SelectedCount(), 0);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张三' and 选择=0")), 1);
}

// A range whose first and last day are the same has to take in midnight at its start and 23:59:30
// at its end, but not the midnight of the day after. Comparing the stored time with the bare end
// date would lose all but the first instant of the day.
void TestContactList::periodOfOneDayCoversTheWholeDay()
{
    ContactListFixture fixture;
    fixture.Run("update addrbook set 客户记录日期='2026-03-04 23:59:30' where 姓名='张三'");
    fixture.Run("update addrbook set 客户记录日期='2026-03-04 00:00:00' where 姓名='李四'");
    fixture.Run("update addrbook set 客户记录日期='2026-03-05 00:00:00' where 姓名='王五'");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.ExtraCondition = ContactRangeCondition(QDate(2026, 3, 4), QDate(2026, 3, 4));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"张三", "李四"}));

    // The date is written with the dialect's own expression for the current time, so the check for
    // today holds on whatever day the test runs.
    fixture.Run(QStringLiteral("update addrbook set 客户记录日期=") + fixture.Common().Dialect().Now()
                + QStringLiteral(" where 姓名='赵六'"));
    state.ExtraCondition = ContactPeriodCondition(fixture.Common().Dialect(), ContactPeriod::Today);
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"赵六"}));
}

void TestContactList::nameQueryWithApostrophe()
{
    ContactListFixture fixture;
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    // The apostrophe must reach the database doubled, or it would end the literal early. The
    // lower-case n also finds the capital in O'Neil, since SQLite's "like" ignores case for ASCII
    // letters.
    state.ExtraCondition = ContactNameCondition(fixture.Common().Dialect(), QStringLiteral("o'n"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"O'Neil"}));
    // Pinyin initials: 张三 is "ZS".
    state.ExtraCondition = ContactNameCondition(fixture.Common().Dialect(), QStringLiteral("zs"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"张三"}));
}

// A search the database rejects must not stay behind, or each later load would fail on it again.
// The failed load returns the error, closes the model and empties the search but keeps the group,
// so the second call, with nothing changed by hand, shows the two contacts of group 2.
void TestContactList::failedLoadEmptiesSearchAndKeepsGroup()
{
    ContactListFixture fixture;
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.GroupCondition = ContactGroupCondition(QStringLiteral("2"));
    state.ExtraCondition = QStringLiteral("no_such_column=1");
    QVERIFY(!state.LoadContacts().isEmpty());
    QVERIFY(state.ExtraCondition.isEmpty());
    QVERIFY(!model.IsOpen());
    QCOMPARE(model.RecordCount(), 0);
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"公共甲", "公共乙"}));
}

void TestContactList::rowsAreReadAPageAtATime()
{
    ContactListFixture fixture;
    {
        // One transaction around the thousand inserts saves a commit for each row. The inner block
        // ends it, and the prepared query with it, before the model opens the table.
        SqlTransaction transaction(fixture.Common());
        QSqlQuery insert = fixture.Common().PrepareSql(QStringLiteral("insert into addrbook (姓名, 分组编号, UserId, 号码类型编号) values (?, 2, '', 1)"));
        for (int i = 0; i < 1000; ++i) {
            // Numbers are padded to four digits so that sorting by text gives the numeric order:
            // 客户0999 comes last, where an unpadded 客户999 would mix with shorter numbers.
            insert.bindValue(0, QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')));
            TCommon::ExecPrepared(insert);
        }
        transaction.Commit();
    }
    ContactListModel model;
    model.Open(fixture.Common(), BuildContactFilter(true, {}, ContactGroupCondition(QStringLiteral("2")), QString()));
    // The 1000 new contacts join the two already in group 2. The count comes without fetching any
    // page, which is why the page counter still stands at 0 on the next check.
    QCOMPARE(model.RecordCount(), 1002);
    QCOMPARE(model.PagesRead(), 0);
    model.sort(model.FieldIndex(QStringLiteral("姓名")), Qt::AscendingOrder);
    // By character code 公 comes before 客 and 乙 before 甲, so 公共乙 is row 0, 公共甲 row 1, and the new
    // names fill rows 2 to 1001.
    QCOMPARE(model.Value(0, QStringLiteral("姓名")).toString(), QStringLiteral("公共乙"));
    QCOMPARE(model.PagesRead(), 1);
    QCOMPARE(model.Value(1001, QStringLiteral("姓名")).toString(), QStringLiteral("客户0999"));
    QCOMPARE(model.Value(1001, QStringLiteral("分组名称")).toString(), QStringLiteral("公共地址簿"));
    QCOMPARE(model.Value(1001, QStringLiteral("号码类型")).toString(), QStringLiteral("中国移动"));
    // Only the first and the last page were fetched. The pages between were skipped, and reading
    // three fields of the last row cost one page, not three.
    QCOMPARE(model.PagesRead(), 2);

    // Fields keep the order the other windows rely on: the mark first, the looked-up columns in place.
    const QList<ContactField> &fields = model.Fields();
    QCOMPARE(fields.first().name, QStringLiteral("选择"));
    const int group = model.FieldIndex(QStringLiteral("分组编号"));
    QCOMPARE(fields[group - 1].name, QStringLiteral("分组名称"));
    QCOMPARE(fields[model.FieldIndex(QStringLiteral("号码类型编号")) + 1].name, QStringLiteral("号码类型"));
    QVERIFY(fields[group].hidden);
}

// The column list is taken when the model opens and kept while it stays open. A column added from
// outside appears at the next Open and not at a Refresh, so column numbers held by the grid don't
// shift under it.
void TestContactList::columnAddedElsewhereShowsAtTheNextOpen()
{
    ContactListFixture fixture;
    ContactListModel model;
    const QString filter = BuildContactFilter(true, {}, ContactGroupCondition(QStringLiteral("2")), QString());
    model.Open(fixture.Common(), filter);
    QCOMPARE(model.FieldIndex(QStringLiteral("外来列")), -1);
    const int nameColumn = model.FieldIndex(QStringLiteral("姓名"));

    // Another computer adds a column and fills it, through a connection of its own.
    {
        // The block makes the query and the connection object go away before removeDatabase is
        // called. Qt warns and leaves queries unusable if a connection is removed while still in
        // use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other computer"));
        other.setDatabaseName(fixture.Common().Database().databaseName());
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("alter table addrbook add column 外来列 nvarchar(20)")));
        QVERIFY(query.exec(QStringLiteral("update addrbook set 外来列='外' where 姓名='公共乙'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other computer"));

    // The view read again keeps its columns; the next open has the new one, with its values.
    model.Refresh();
    QCOMPARE(model.FieldIndex(QStringLiteral("外来列")), -1);
    model.Open(fixture.Common(), filter);
    const int added = model.FieldIndex(QStringLiteral("外来列"));
    QVERIFY(added > 0);
    // The new column must not move the ones already there, as nameColumn, read before the change,
    // is used again for the edit further down.
    QCOMPARE(model.FieldIndex(QStringLiteral("姓名")), nameColumn);
    // Group 2 holds two contacts and no sort was asked for, so the test looks up which of rows 0
    // and 1 is 公共乙 instead of relying on an order.
    const int row = model.Value(0, QStringLiteral("姓名")).toString() == QStringLiteral("公共乙") ? 0 : 1;
    QCOMPARE(model.Value(row, QStringLiteral("外来列")).toString(), QStringLiteral("外"));
    QCOMPARE(model.data(model.index(row, added)).toString(), QStringLiteral("外"));
    QCOMPARE(model.Record(row).value(QStringLiteral("外来列")).toString(), QStringLiteral("外"));
    QCOMPARE(model.Record(row).value(QStringLiteral("姓名")).toString(), QStringLiteral("公共乙"));
    QCOMPARE(model.KeyAt(row), fixture.Scalar(QStringLiteral("select 编号 from addrbook where 姓名='公共乙'")).toInt());

    // An edit of the row reads back from the row kept and from the table.
    QVERIFY(model.setData(model.index(row, added), QStringLiteral("改")));
    QCOMPARE(model.Record(row).value(QStringLiteral("外来列")).toString(), QStringLiteral("改"));
    QCOMPARE(fixture.Count(QStringLiteral("外来列='改' and 姓名='公共乙'")), 1);
    // Writing the name also writes its initials, 张伟 giving ZW. Both the row held by the model and
    // the table must have them without a reload, since the name search reads the stored initials
    // first.
    QVERIFY(model.setData(model.index(row, nameColumn), QStringLiteral("张伟")));
    QCOMPARE(model.Record(row).value(NamePinyinColumn).toString(), QStringLiteral("ZW"));
    QCOMPARE(fixture.Count(QStringLiteral("姓名='张伟' and ") + NamePinyinColumn + QStringLiteral("='ZW'")), 1);
}

void TestContactList::pagesFollowTheGridOrder()
{
    ContactListFixture fixture;
    // As 7 and 600 share no factor, (i * 7) % 600 gives each number from 0 to 599 once: i=1 gives
    // 007, i=2 gives 014, i=600 gives 000. The names are thus unique but run in a different order
    // from the keys, so a view ordered by key would be noticed.
    fixture.Run("with recursive n(i) as (select 1 union all select i+1 from n where i<600) insert into addrbook "
                "(姓名, 分组编号, UserId, 选择) select '客户' || substr('000' || ((i * 7) % 600), -3), 2, '', 0 from n");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.GroupCondition = ContactGroupCondition(QStringLiteral("2"));
    QVERIFY(state.LoadContacts().isEmpty());
    model.sort(model.FieldIndex(QStringLiteral("姓名")), Qt::DescendingOrder);
    QCOMPARE(model.RecordCount(), 602);
    QCOMPARE(model.PagesRead(), 0);
    // The rows of a page far down, as the database orders them.
    QSqlQuery expected = fixture.Common().ExecSql(QStringLiteral(
        "select 编号, 姓名 from addrbook where 分组编号=2 order by 姓名 desc, 编号 limit 3 offset 400"));
    for (int row = 400; row < 403; ++row) {
        QVERIFY(expected.next());
        QCOMPARE(model.KeyAt(row), expected.value(0).toInt());
        QCOMPARE(model.Value(row, QStringLiteral("姓名")).toString(), expected.value(1).toString());
    }
    // Three neighbouring rows far down cost one page, and the 400 rows above them were not
    // fetched.
    QCOMPARE(model.PagesRead(), 1);
    // A contact on a page not read is found where the order puts it.
    const int key = fixture.Scalar(QStringLiteral("select 编号 from addrbook where 姓名='公共甲'")).toInt();
    // In descending order 客户599 to 客户000 fill rows 0 to 599, then 公共甲 comes at 600 and 公共乙 at 601.
    // The page counter stays at 1, so the row number is found without fetching the page it lies
    // on.
    QCOMPARE(model.RowOfKey(key), 600);
    QCOMPARE(model.PagesRead(), 1);

    // Ticks on rows of three pages, then a range over two, are kept and counted across pages.
    QVERIFY(state.ToggleSelection(1));
    QVERIFY(state.ToggleSelection(300));
    // The row numbers are written out to fit the page size: 127 and 128 lie on either side of a
    // page end. If ContactListModel::PageSize changes, pick them anew, or the range no longer
    // spans two pages.
    QVERIFY(state.ChangeRowMarks({127, 128, 129}, MarkChange::All));
    QCOMPARE(state.SelectedCount(), 5);
    // Refreshing makes the marks come from the table again, so the checks below don't merely read
    // back what the model kept in memory. Row 2, next to a ticked row, shows that no neighbour was
    // marked.
    model.Refresh();
    for (const int row : {1, 127, 128, 129, 300})
        QCOMPARE(model.Value(row, QStringLiteral("选择")).toInt(), 1);
    QCOMPARE(model.Value(2, QStringLiteral("选择")).toInt(), 0);
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 5);
    state.ClearSelection();
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), 0);
}

void TestContactList::nameSearchReadsStoredInitials()
{
    ContactListFixture fixture;
    // Initials stored unlike the computed ones show that the search reads the stored column.
    fixture.Run("update addrbook set 姓名拼音='MM' where 姓名='张三'");
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.ExtraCondition = ContactNameCondition(fixture.Common().Dialect(), QStringLiteral("mm"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"张三"}));
    // A row written without initials (as a copy from a log) is still found by them.
    state.ExtraCondition = ContactNameCondition(fixture.Common().Dialect(), QStringLiteral("ls"));
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(Names(model), (QSet<QString>{"李四"}));
}

void TestContactList::searchCountsAndRows_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<bool>("sorted"); // by 姓名 descending, else the table's own order
    QTest::addColumn<QString>("group");
    for (const bool sorted : {false, true}) {
        const char *order = sorted ? ", sorted" : "";
        // The sizes around PageSize catch mistakes at a page end: one row short of a page, exactly
        // full, and one row over. 0 and 5 stay within a page. With and without a sort and a group
        // this makes 24 runs.
        for (const int matches : {0, 5, ContactListModel::PageSize - 1, ContactListModel::PageSize,
                                  ContactListModel::PageSize + 1, 300}) {
            // The number in the title is how many matches are written, not how many are shown. In
            // the group runs a third or so of them lands in group 3: of 5 matches, written at i=1,
            // 3, 5, 7 and 9, those at 3 and 9 drop out and three remain.
            QTest::addRow("%d found%s", matches, order) << matches << sorted << QString();
            QTest::addRow("%d found in a group%s", matches, order) << matches << sorted << QStringLiteral("2");
        }
    }
}

// A search shows as many rows as match, in the view's order, also across pages, after a sort,
// and after the marks of the view changed; whether its matches fill less than a page, exactly
// one or more.
void TestContactList::searchCountsAndRows()
{
    QFETCH(int, matches);
    QFETCH(bool, sorted);
    QFETCH(QString, group);
    ContactListFixture fixture;
    // Matches among other contacts, their names out of the key's order; in group 2 and in 3.
    QStringList found;
    {
        SqlTransaction transaction(fixture.Common());
        QSqlQuery insert = fixture.Common().PrepareSql(
            QStringLiteral("insert into addrbook (姓名, 分组编号, UserId, 选择) values (?, ?, '', 0)"));
        // Matches sit on odd i until enough are written, so they alternate with other contacts. At
        // least 400 rows are written, which keeps some 200 non-matching ones in the table even for
        // the run with no match.
        for (int i = 0; i < 2 * qMax(matches, 200); ++i) {
            const bool match = i % 2 == 1 && i / 2 < matches;
            // Since 37 and 1000 share no factor and i stays below 1000, the three digits don't
            // repeat, which leaves no ties to settle. They jump about as well: i=27 gives 999 and
            // i=29 gives 073, so name order differs from key order.
            const QString name = (match ? QStringLiteral("查找") : QStringLiteral("其他"))
                + QStringLiteral("%1").arg((i * 37) % 1000, 3, 10, QLatin1Char('0'));
            insert.bindValue(0, name);
            insert.bindValue(1, i % 3 == 0 ? 3 : 2);
            TCommon::ExecPrepared(insert);
            // Collected in the order of writing, which is the key's order and the one expected of
            // an unsorted view.
            if (match && (group.isEmpty() || i % 3 != 0))
                found << name;
        }
        transaction.Commit();
    }
    if (sorted)
        std::sort(found.begin(), found.end(), std::greater<QString>());

    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    state.GroupCondition = ContactGroupCondition(group);
    // The sort is set before the search is, so the load below has to carry the chosen order over
    // to the new result.
    if (sorted) {
        QVERIFY(state.LoadContacts().isEmpty());
        model.sort(model.FieldIndex(QStringLiteral("姓名")), Qt::DescendingOrder);
    }
    state.ExtraCondition = ContactNameCondition(fixture.Common().Dialect(), QStringLiteral("查找"));
    // Reads the whole view into a list, not a set, so a row that is missing, doubled or out of
    // place at a page end makes the comparison fail.
    const auto shown = [&model] {
        QStringList names;
        for (int row = 0; row < model.RecordCount(); ++row)
            names << model.Value(row, QStringLiteral("姓名")).toString();
        return names;
    };
    QVERIFY(state.LoadContacts().isEmpty());
    QCOMPARE(model.RecordCount(), int(found.size()));
    QCOMPARE(model.rowCount(), int(found.size()));
    QCOMPARE(shown(), found);

    // All marked: the view read again keeps its count and rows, and counts the marks.
    state.ChangeMarks(MarkChange::All);
    QCOMPARE(state.SelectedCount(), int(found.size()));
    // The new contacts were written unmarked, so the marks in the whole table must equal the
    // matches shown. One more would mean that a contact outside the search was marked.
    QCOMPARE(fixture.Count(QStringLiteral("选择=1")), int(found.size()));
    QCOMPARE(shown(), found);
    // The other way round, sorted or not.
    model.sort(model.FieldIndex(QStringLiteral("姓名")), sorted ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (sorted)
        std::sort(found.begin(), found.end());
    else
        std::sort(found.begin(), found.end(), std::greater<QString>());
    QCOMPARE(model.RecordCount(), int(found.size()));
    QCOMPARE(shown(), found);
}

// Characters that are not Chinese go into the initials as they stand, case included: 曹操abc gives
// CCabc. A name that is removed must leave null initials, not an empty text.
void TestContactList::writersKeepNameInitials_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("grid edit") << "grid" << QStringLiteral("王小明") << QStringLiteral("WXM");
    QTest::newRow("grid edit to no name") << "grid" << QString() << QString();
    QTest::newRow("contact editor, new") << "new" << QStringLiteral("刘备") << QStringLiteral("LB");
    QTest::newRow("contact editor, edit") << "edit" << QStringLiteral("曹操abc") << QStringLiteral("CCabc");
    QTest::newRow("import") << "import" << QStringLiteral("孙权") << QStringLiteral("SQ");
}

// The grid, the contact editor and the import each write contacts by a path of their own, and each
// has to fill 姓名拼音 along with the name. The check reads the table directly, so it doesn't depend
// on what a writer keeps in memory.
void TestContactList::writersKeepNameInitials()
{
    QFETCH(QString, writer);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    ContactListFixture fixture;
    const int zhang = fixture.Scalar(QStringLiteral("select 编号 from addrbook where 姓名='张三'")).toInt();
    int key = zhang;
    if (writer == QLatin1String("grid")) {
        ContactListModel model;
        model.Open(fixture.Common(), BuildContactFilter(true, {}, QString(), QString()));
        // An empty QVariant writes null into the name, whereas a QVariant holding an empty string
        // would write a text of length zero.
        QVERIFY(model.SetValue(model.RowOfKey(zhang), QStringLiteral("姓名"), name.isNull() ? QVariant() : QVariant(name)));
    } else if (writer == QLatin1String("new") || writer == QLatin1String("edit")) {
        LinkManRecord record = writer == QLatin1String("new") ? LinkManRecord::NewContact(fixture.Common())
                                                              : LinkManRecord::ForContact(fixture.Common(), zhang);
        record.SetValue(QStringLiteral("姓名"), name);
        record.Store(fixture.Common());
        key = record.Id();
    } else {
        const ContactImportOutcome outcome =
            ContactImport(fixture.Common()).WriteRows({{{QStringLiteral("姓名"), name}}}, 2, QString(), {});
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        // The outcome is not asked for a key here, so the imported contact is taken to be the one
        // with the highest number.
        key = fixture.Scalar(QStringLiteral("select max(编号) from addrbook")).toInt();
    }
    const QVariant stored = fixture.Scalar(QStringLiteral("select 姓名拼音 from addrbook where 编号=") + QString::number(key));
    QCOMPARE(stored.toString(), initials);
    // A null value also turns into an empty string under toString, so the comparison above can't
    // tell the two apart. This one does, for the row that removes the name.
    QCOMPARE(stored.isNull(), initials.isNull());
}

void TestContactList::clearSelectionReadsOnlyMarkedRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("everyone's") << BuildContactFilter(true, {}, QString(), QString());
    QTest::newRow("a user's, at exit") << QStringLiteral(" where userid='bob'");
    QTest::newRow("a user's visible") << BuildContactFilter(false, {"'bob'", "'amy'"}, QString(), QString());
    QTest::newRow("a group") << BuildContactFilter(true, {}, ContactGroupCondition(QStringLiteral("10,11")), QString());
    // The condition is worded by the SQLite dialect because, unlike the texts compared elsewhere,
    // this one is run on the fixture's database.
    QTest::newRow("a name search")
        << BuildContactFilter(true, {}, QString(), ContactNameCondition(SqliteDialect(), QStringLiteral("zs")));
}

void TestContactList::clearSelectionReadsOnlyMarkedRows()
{
    QFETCH(QString, filter);
    ContactListFixture fixture;
    // Not the owner's or the group's index, nor a scan of the table: the index of marked rows,
    // for the clear and for the count after a load.
    for (const QString &sql : {ClearSelectionSql(filter), MarkedCountSql(filter)})
        QVERIFY2(fixture.QueryPlan(sql).contains(QStringLiteral("ix_addrbook_选择")), qPrintable(fixture.QueryPlan(sql)));
    fixture.Run("update addrbook set 选择=1 where 姓名 in ('张三', '李四', '公共甲')");
    // The expected count appends the mark condition to the filter. This works because each filter
    // here starts with "where", and because BuildContactFilter puts a search in brackets;
    // otherwise the "and" would bind only to the last "or" of the name condition.
    QCOMPARE(fixture.Scalar(MarkedCountSql(filter)).toInt(),
             fixture.Scalar(QStringLiteral("select count(*) from addrbook") + filter + QStringLiteral(" and 选择=1")).toInt());
    // The clear is compared with a plain update over the same filter. Both start from the same
    // three marked contacts and must leave the same number marked, so restricting the statement to
    // marked rows may change its speed but not its effect.
    fixture.Run(ClearSelectionSql(filter));
    const int left = fixture.Count(QStringLiteral("选择=1"));
    fixture.Run("update addrbook set 选择=1 where 姓名 in ('张三', '李四', '公共甲')");
    fixture.Run(QStringLiteral("update addrbook set 选择=0") + filter);
    QCOMPARE(left, fixture.Count(QStringLiteral("选择=1")));
}

// A contact without a colour is white. With 1 as second argument, white becomes the grey EEEEEE
// while red is left as it is. The last three checks cover logging: a change of the mark is not
// logged, and a name edit is logged only while the second argument is false.
void TestContactList::rowColours()
{
    QCOMPARE(ContactRowColor(QVariant(), 0), QColor(Qt::white));
    QCOMPARE(ContactRowColor(QVariant(qint64(0xFFFFFF)), 1), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(ContactRowColor(QVariant(qint64(0x0000FF)), 1), QColor(255, 0, 0)); // red in the low byte
    QVERIFY(!LogsInlineEdit(QStringLiteral("选择"), false));
    QVERIFY(LogsInlineEdit(QStringLiteral("姓名"), false));
    QVERIFY(!LogsInlineEdit(QStringLiteral("姓名"), true));
}

// The key always closes the order, so rows with equal values keep a fixed place from page to page.
// Without a click there is no order text at all, not even one by the key.
void TestContactList::sortClicks_data()
{
    QTest::addColumn<QStringList>("clicks"); // a leading "+" is a click with the modifier key
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{"单位"} << "\norder by [单位] asc, 编号";
    QTest::newRow("again turns it") << QStringList{"单位", "单位"} << "\norder by [单位] desc, 编号";
    QTest::newRow("another replaces it") << QStringList{"单位", "姓名"} << "\norder by [姓名] asc, 编号";
    QTest::newRow("modifier adds") << QStringList{"单位", "+姓名"} << "\norder by [单位] asc, [姓名] asc, 编号";
    QTest::newRow("modifier turns one of several")
        << QStringList{"单位", "+姓名", "+单位"} << "\norder by [单位] desc, [姓名] asc, 编号";
    // A plain click turns the direction only if its column is the sole one in the order. After a
    // sort by several columns it starts afresh, ascending, even on a column that took part.
    QTest::newRow("plain click ends several") << QStringList{"单位", "+姓名", "单位"} << "\norder by [单位] asc, 编号";
    QTest::newRow("modifier on the first") << QStringList{"+单位"} << "\norder by [单位] asc, 编号";
    // The second click is recognised as the same column despite its case, so it turns QQ to
    // descending. The spelling of the first click is kept.
    QTest::newRow("letter case is one column") << QStringList{"QQ", "+qq"} << "\norder by [QQ] desc, 编号";
    QTest::newRow("bracket doubled") << QStringList{"a]b"} << "\norder by [a]]b] asc, 编号";
}

void TestContactList::sortClicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, orderBy);
    ContactSortOrder order;
    for (const QString &click : clicks)
        order.Click(click.startsWith(QLatin1Char('+')) ? click.mid(1) : click, click.startsWith(QLatin1Char('+')));
    QCOMPARE(order.OrderBy(SqlServerDialect(), QStringLiteral("编号")), orderBy);
}

void TestContactList::severalColumnsSortTheRows()
{
    ContactListFixture fixture;
    fixture.Run("update addrbook set 单位='乙' where 姓名 in ('张三', '王五')");
    fixture.Run("update addrbook set 单位='甲' where 姓名 in ('李四', '赵六')");
    ContactListModel model;
    // Only the four contacts given a 单位 above are wanted, so the expected list can name each row.
    model.Open(fixture.Common(), BuildContactFilter(true, {}, QStringLiteral("[单位] is not null"), QString()));
    model.SortBy(model.FieldIndex(QStringLiteral("单位")), false);
    model.SortBy(model.FieldIndex(QStringLiteral("姓名")), true);
    // The same column added a second time is turned, not listed twice, so 姓名 becomes descending
    // and stays second.
    model.SortBy(model.FieldIndex(QStringLiteral("姓名")), true);
    QStringList names;
    for (int row = 0; row < model.RecordCount(); ++row)
        names << model.Value(row, QStringLiteral("姓名")).toString();
    // 单位 ascending ('乙' sorts before '甲' by code), then 姓名 descending within each.
    QCOMPARE(names, QStringList({"王五", "张三", "赵六", "李四"}));
    const int unit = model.FieldIndex(QStringLiteral("单位"));
    // With several columns the title carries an arrow for the direction and the column's place in
    // the order, here first and ascending.
    QCOMPARE(model.headerData(unit, Qt::Horizontal).toString(), QStringLiteral("单位 ▲1"));
    QCOMPARE(model.headerData(model.FieldIndex(QStringLiteral("姓名")), Qt::Horizontal).toString(),
             QStringLiteral("姓名 ▼2"));
    // Sorting by one column shows the plain title (the header's own marker shows the direction).
    model.SortBy(unit, false);
    QCOMPARE(model.headerData(unit, Qt::Horizontal).toString(), QStringLiteral("单位"));
}

// The list sorted by a user column that is then dropped loads at once, and sorts again.
void TestContactList::sortOnADroppedColumnIsDropped()
{
    ContactListFixture fixture;
    QCOMPARE(AddCustomColumn(fixture.Common(), QStringLiteral("等级"), CustomColumnType::Text), QString());
    ContactListModel model;
    ContactListState state(fixture.Common(), model);
    QVERIFY(state.LoadContacts().isEmpty());
    model.SortBy(model.FieldIndex(QStringLiteral("等级")), false);
    model.SortBy(model.FieldIndex(QStringLiteral("姓名")), true);
    // Both columns are in the order before the drop, the one about to go in first place, so the
    // later check shows that the remaining key moved up.
    QCOMPARE(model.SortOrder().Keys().size(), 2);
    QCOMPARE(DropCustomColumn(fixture.Common(), QStringLiteral("等级")), QString());
    // The load has to remove the key of the vanished column before it orders the rows, or the
    // database would reject the unknown name. The sort by 姓名 is the user's and survives.
    QCOMPARE(state.LoadContacts(), QString());
    QVERIFY(model.IsOpen());
    QCOMPARE(model.SortOrder().Keys().size(), 1);
    QCOMPARE(model.SortOrder().Keys().first().column, QStringLiteral("姓名"));
    model.SortBy(model.FieldIndex(QStringLiteral("单位")), false);
    QVERIFY(model.IsOpen());
    QCOMPARE(model.SortOrder().Keys().first().column, QStringLiteral("单位"));
}

// A user column whose name holds "]" is edited in place and sorted on the embedded database.
void TestContactList::columnNamedWithABracketEditsAndSorts()
{
    ContactListFixture fixture;
    // SQL Server allows "]" in a bracketed name if it is doubled, but SQLite ends the name at the
    // first one. The name therefore has to be quoted another way here, in both the update and the
    // order.
    const QString odd = QStringLiteral("等级]备注");
    QCOMPARE(AddCustomColumn(fixture.Common(), odd, CustomColumnType::Text), QString());
    ContactListModel model;
    QString loadError;
    // Both callbacks are set before Open so that an error from the first read is caught as well.
    // The model reports failures through them, and their text is shown if a check fails.
    model.LoadError = [&loadError](const QString &error) { loadError = error; };
    QString editError;
    model.EditError = [&editError](const QString &error) { editError = error; };
    model.Open(fixture.Common(), BuildContactFilter(true, {}, QString(), QString()));
    const int column = model.FieldIndex(odd);
    QVERIFY(column >= 0);
    QVERIFY(model.setData(model.index(0, column), QStringLiteral("金")));
    QVERIFY2(editError.isEmpty(), qPrintable(editError));
    QVERIFY(model.setData(model.index(1, column), QStringLiteral("银")));
    model.SortBy(column, false);
    QVERIFY2(loadError.isEmpty(), qPrintable(loadError));
    QVERIFY(model.IsOpen());
    // The two edited rows are the only ones with a value. SQLite puts nulls first in ascending
    // order, so they end up at the bottom, with 银 last. Finding it there shows that the edit
    // reached the table and that the sort used the right column.
    const int last = model.RecordCount() - 1;
    QCOMPARE(model.Value(last, odd).toString(), QStringLiteral("银")); // after '金' by code, empty ones first
}

// Supplies the main function that runs the tests. The moc output is included after it because a
// class with Q_OBJECT declared in a source file needs its generated code in the same file, below
// the class.
QTEST_MAIN(TestContactList)
#include "tst_contactlist.moc"
