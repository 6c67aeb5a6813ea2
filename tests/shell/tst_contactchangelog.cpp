/*
 * Exercises the window over the table UserAddrBookOpLog with four seeded entries, two by admin and
 * two by bob. The entries go in before the window is built, because it loads them on opening; a
 * test then changes the user choice, the search, the sorting or the selection and compares the
 * grid or the table with what it expects. Where a message or question matters, WindowTalk is
 * attached before the handler runs and collects the texts.
 */
#include "AdminTestSupport.h"
#include "messaging/GridColumns.h"
#include "shell/UserOpLogFrm.h"
#include "tests/core/GridExercise.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

namespace {

// The dates make newest first differ from the order of insertion: 李四 in March, 赵六 and 王五 on 2 and
// 1 February, 张三 in January. All entries point to contact 999, which is not created here.
void SeedChangeLog(AdminDatabase &db)
{
    db.AddUser(QStringLiteral("bob"));
    const char *const rows[][4] = {
        {"admin", "张三", "0", "2026-01-02 08:00:00"}, {"admin", "李四", "1", "2026-03-04 09:30:00"},
        {"bob", "王五", "2", "2026-02-01 10:00:00"},   {"bob", "赵六", "5", "2026-02-02 10:00:00"},
    };
    for (const auto &row : rows) {
        db.Run(QStringLiteral("insert into UserAddrBookOpLog (UserId, LinkMan, LinkManId, OpType, [DateTime]) "
                              "values (?, ?, 999, ?, ?)"),
               {QLatin1String(row[0]), QString::fromUtf8(row[1]), QLatin1String(row[2]).toInt(), QLatin1String(row[3])});
    }
}

// The grid's texts of one column, top to bottom.
QStringList ShownColumn(TUserOpLogFrm &window, const QString &field)
{
    // Read through the grid's own model, so the texts come in the order of its rows after sorting.
    GridColumnsModel *columns = window.Columns();
    QStringList texts;
    for (int row = 0; row < columns->rowCount(); ++row)
        texts << columns->index(row, columns->ColumnOf(field)).data().toString();
    return texts;
}

} // namespace

class TestContactChangeLog : public QObject
{
    Q_OBJECT
private slots:
    void opensWithOwnEntriesNewestFirst();
    void allUsersAndOperationNames();
    void failedSearchRetriedWithoutIt();
    void deleteSelectedEntries();
    void deletedContactIsTold();
    void othersSeeNothing();
};

void TestContactChangeLog::opensWithOwnEntriesNewestFirst()
{
    AdminDatabase db;
    SeedChangeLog(db);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    QCOMPARE(ShownColumn(window, QStringLiteral("LinkMan")), QStringList({"李四", "张三"}));
    // The choice starts on the logged-in user, which is why just two of the four entries show.
    // Entry 0 stands for all users, and other tests select it by that index.
    QCOMPARE(window.UserChoice()->currentText(), QStringLiteral("管理员"));
    QCOMPARE(window.UserChoice()->itemText(0), QStringLiteral("所有用户"));
    QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
    QStringList captions;
    QHeaderView *header = window.Grid()->horizontalHeader();
    // logicalIndex turns a place on the screen into a model column, so the captions are compared
    // in the order a user sees them.
    for (int visual = 0; visual < header->count(); ++visual)
        captions << window.Columns()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    QCOMPARE(captions, QStringList({"客户姓名", "操作时间", "操作类型", "操作用户"}));
    ExerciseGrid(*window.Grid(), {.reload = [&window] { window.LoadRecords(); }});
}

void TestContactChangeLog::allUsersAndOperationNames()
{
    AdminDatabase db;
    SeedChangeLog(db);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    // Changing the choice reloads the grid by itself.
    window.UserChoice()->setCurrentIndex(0);
    QCOMPARE(ShownColumn(window, QStringLiteral("LinkMan")), QStringList({"李四", "赵六", "王五", "张三"}));
    // The codes behind these rows are 1, 5, 2 and 0; 5 has no name and shows as an empty text.
    QCOMPARE(ShownColumn(window, QStringLiteral("OpType")), QStringList({"修改", "", "删除", "增加"}));
}

void TestContactChangeLog::failedSearchRetriedWithoutIt()
{
    AdminDatabase db;
    SeedChangeLog(db);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    WindowTalk talk;
    talk.Attach(window);
    // The unknown column makes the query fail. The window tells of it once, drops the search and
    // loads again, so both of admin's entries are back.
    window.Filters().search = QStringLiteral("NoSuchColumn like '%x%'");
    window.LoadRecords();
    QCOMPARE(talk.told.size(), 1);
    QVERIFY(talk.told.first().startsWith(QStringLiteral("查询失败\r\n原因：")));
    QVERIFY(window.Filters().search.isEmpty());
    QCOMPARE(ShownColumn(window, QStringLiteral("LinkMan")), QStringList({"李四", "张三"}));
    // The window is not shown in this test, so isVisible() would be false in any case; isVisibleTo
    // asks whether the label would show along with it.
    QVERIFY(!window.SearchResultLabel()->isVisibleTo(&window));
}

void TestContactChangeLog::deleteSelectedEntries()
{
    AdminDatabase db;
    SeedChangeLog(db);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    WindowTalk talk;
    talk.Attach(window);
    window.UserChoice()->setCurrentIndex(0);
    window.Grid()->sortByColumn(window.Columns()->ColumnOf(QStringLiteral("LinkMan")), Qt::AscendingOrder);
    window.Grid()->setCurrentIndex(window.Columns()->index(0, 0));
    // Row 0 is already selected as the current one. Select without Clear adds row 3 to it, which
    // gives two rows that are not neighbours.
    window.Grid()->selectionModel()->select(window.Columns()->index(3, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The names are read from the grid before the deletion, as the rows move afterwards and the
    // test does not rely on how Chinese names sort.
    const QStringList chosen{ShownColumn(window, QStringLiteral("LinkMan")).at(0),
                             ShownColumn(window, QStringLiteral("LinkMan")).at(3)};
    window.dxBarButton1Click();
    QCOMPARE(talk.asked, QStringList{QStringLiteral("是否确定要删除已经选中的2条记录？")});
    const QStringList left = db.Column(QStringLiteral("select LinkMan from UserAddrBookOpLog"));
    QCOMPARE(left.size(), 2);
    for (const QString &name : chosen)
        QVERIFY(!left.contains(name));
    // Four entries less the two deleted: the label follows the deletion without a reload by the
    // test.
    QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
}

void TestContactChangeLog::deletedContactIsTold()
{
    AdminDatabase db;
    SeedChangeLog(db);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    WindowTalk talk;
    talk.Attach(window);
    // The newest entry, 李四, whose contact id 999 matches no contact, so the command ends in a
    // message.
    window.Grid()->setCurrentIndex(window.Columns()->index(0, 0));
    window.dxBarButton4Click();
    QCOMPARE(talk.told, QStringList{QStringLiteral("无该客户资料")});
}

void TestContactChangeLog::othersSeeNothing()
{
    AdminDatabase db;
    SeedChangeLog(db);
    // The entries are seeded before this login, while the administrator is still the user.
    db.LogInAs(QStringLiteral("bob"), false);
    TUserOpLogFrm window(db.common->ListSessionFor(), *db.common);
    WindowTalk talk;
    talk.Attach(window);
    // Two of the entries are bob's own, and he still sees none.
    QCOMPARE(window.Model()->rowCount(), 0);
    QVERIFY(!window.ToolBar()->isEnabled());
    window.Grid()->selectAll();
    // Called directly, past the disabled tool bar, to show that all four entries stay even when
    // the command itself runs.
    window.dxBarButton1Click();
    QCOMPARE(db.Value(QStringLiteral("select count(*) from UserAddrBookOpLog")).toInt(), 4);
}

QTEST_MAIN(TestContactChangeLog)
#include "tst_contactchangelog.moc"
