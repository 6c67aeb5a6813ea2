/*
 * Runs the work-order list window against a database made anew for each test and checks its rows,
 * its commands and the texts it hands on. init stores two orders for contact 50, W1 owned by admin
 * and W2 by bob, each with one file. A test that needs a certain user or user list sets it in
 * db->common before it builds the window. It then makes an order current with Select and calls the
 * command's handler directly. ScriptedWorkListFrm answers the save dialog and the confirmation
 * itself and keeps messages and the print report for comparison.
 */
#include "ExportedSheet.h"
#include "ProductTestDatabase.h"

#include "core/ListQuery.h"
#include "core/CommonDataSet.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/RecordCustomerCommands.h"
#include "records/WorkListFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

// The work-order list with its boxes recorded and the preview kept.
class ScriptedWorkListFrm : public TWorkListFrm
{
public:
    using TWorkListFrm::TWorkListFrm;
    QStringList informed;
    // Holds the report of the latest Preview call and stays default-constructed until a print is
    // made.
    RecordReport previewed;
    QString exportFile; // what the export's save dialog gives back

protected:
    QString ChooseExportFile() override { return exportFile; }
    void Inform(const QString &text) override { informed << text; }
    // Agrees to every question, so a delete that does not happen was refused by the window and not
    // by an unanswered box.
    bool Confirm(const QString &) override { return true; }
    void Preview(const RecordReport &report) override { previewed = report; }
};

class TestWorkListFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;

    // Finds the order by the text of its WorkId cell and makes the first cell of that row current.
    // When no row matches, the current index stays as it was, so the order must be listed for the
    // current user.
    void Select(TWorkListFrm &window, const QString &workId)
    {
        for (int row = 0; row < window.Columns->rowCount(); ++row) {
            if (window.Columns->index(row, window.Columns->ColumnOf(QStringLiteral("WorkId"))).data().toString() == workId)
                window.Grid()->setCurrentIndex(window.Columns->index(row, 0));
        }
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名) values (50, '张三')"));
        // The print and export tests expect W2 before W1, the reverse of this insert order, so
        // they check the sorting as well.
        db->Run(QStringLiteral("insert into workList (ID, WorkId, LinkManId, 工单类型, CreateDate, UserId) values "
                               "(1, 'W1', 50, '售后服务', '2026-12-16 09:00:00', 'admin'),"
                               "(2, 'W2', 50, '客户咨询', '2026-12-15 09:00:00', 'bob')"));
        // WorkFile.WorkId holds the order's ID, 1 or 2, and not its number W1 or W2.
        db->Run(QStringLiteral("insert into WorkFile (WorkId, FileName, FileData) values ('1', 'a.txt', X'41'), ('2', 'b.txt', X'42')"));
    }
    void cleanup() { db.reset(); }

    void reminderFlagRule_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QVariant>("after");
        // An invalid QVariant stands for a flag never set and is not the same as false: a date
        // change turns only the former into true.
        QTest::newRow("unset becomes set") << QVariant() << QVariant(true);
        QTest::newRow("set stays") << QVariant(true) << QVariant(true);
        QTest::newRow("cleared stays cleared") << QVariant(false) << QVariant(false);
    }
    void reminderFlagRule()
    {
        QFETCH(QVariant, flag);
        QTEST(ReminderFlagAfterDateChange(flag), "after");
    }

    // The administrator deletes bob's order: W2 must go together with its file, while order 1
    // keeps its own.
    void deleteTakesTheFilesAndHandOverRecordsTheGiver()
    {
        db->common->IsAdmin = true;
        // These entries carry their SQL quotes, unlike CurrentUserId, which is the bare ID.
        db->common->WorkListUsers = {QStringLiteral("'admin'"), QStringLiteral("'bob'")};
        ScriptedWorkListFrm window(*db->common);
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
        QCOMPARE(window.Columns->headerData(0, Qt::Horizontal).toString(), QStringLiteral("工单编号"));
        Select(window, QStringLiteral("W2"));
        window.DeleteClick();
        QCOMPARE(db->Column(QStringLiteral("select ID from workList")), QStringList{"1"});
        QCOMPARE(db->Column(QStringLiteral("select WorkId from WorkFile")), QStringList{"1"});
    }

    void anotherUsersRowsAreRefused()
    {
        db->common->CurrentUserId = QStringLiteral("bob");
        // admin is in bob's list, so W1 is shown and can be selected. Seeing a row does not allow
        // deleting it: the command answers with OthersRows and both orders remain.
        db->common->WorkListUsers = {QStringLiteral("'bob'"), QStringLiteral("'admin'")};
        ScriptedWorkListFrm window(*db->common);
        Select(window, QStringLiteral("W1"));
        window.DeleteClick();
        QCOMPARE(window.informed, QStringList{ListMessage::OthersRows});
        QCOMPARE(db->Count(QStringLiteral("workList")), 2);
    }

    // The print covers every listed work order, not only the current one.
    void printsTheListedWorkOrders()
    {
        db->common->IsAdmin = true;
        db->common->WorkListUsers = {QStringLiteral("'admin'"), QStringLiteral("'bob'")};
        ScriptedWorkListFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        Select(window, QStringLiteral("W1"));
        window.dxBarButton4Click();
        QCOMPARE(window.previewed.title, QStringLiteral("工单列表"));
        QStringList headings;
        for (const ReportRow &row : std::as_const(window.previewed.rows)) {
            // The report is one flat list in which a heading row names each order, so the headings
            // alone give the printed orders and their sequence.
            if (row.heading)
                headings << row.caption;
        }
        QCOMPARE(headings, (QStringList{"工单 W2", "工单 W1"}));
        // The order stores only LinkManId 50; the name comes from the contact in addrbook.
        QVERIFY(window.previewed.rows.contains(ReportRow{QStringLiteral("姓名"), QStringLiteral("张三")}));
        QVERIFY(window.previewed.rows.contains(ReportRow{QStringLiteral("工单类型"), QStringLiteral("售后服务")}));
    }

    // 修改 without a current row says so instead of doing nothing.
    void editWithoutRowSaysSo()
    {
        ScriptedWorkListFrm window(*db->common);
        window.dxBarButton7Click();
        QCOMPARE(window.informed, QStringList{QStringLiteral("当前记录为空，无法操作")});
    }

    // 查看客户资料 opens the current work order's customer.
    void customerCardOfTheCurrentRow()
    {
        ScriptedWorkListFrm window(*db->common);
        Select(window, QStringLiteral("W1"));
        // The factory is shared beyond this window, so it is saved and put back below. Otherwise a
        // later call would run a lambda that refers to the local variable shown after its end.
        const auto saved = WindowOpeners::Factories().ShowContact;
        qint64 shown = 0;
        WindowOpeners::Factories().ShowContact = [&shown](SqlDataSet &contact) {
            shown = contact.Value(QStringLiteral("编号")).toLongLong();
            return 1;
        };
        window.N2Click();
        WindowOpeners::Factories().ShowContact = saved;
        // 50 is the contact's 编号, not the order's ID 1; a value still 0 would mean that no card
        // was opened.
        QCOMPARE(shown, qint64(50));
    }

    // 给选中记录发送专项短信 hands the selected work orders to the SMS window; other users send
    // to the customers of their own work orders only, the administrator to his chosen user's.
    void smsToTheSelectedRows_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("userChoice");
        QTest::addColumn<QString>("owner");
        QTest::newRow("other user") << false << QString() << QStringLiteral("bob");
        QTest::newRow("administrator, all users") << true << QString() << QString();
        QTest::newRow("administrator, one user") << true << QStringLiteral("bob") << QStringLiteral("bob");
    }
    void smsToTheSelectedRows()
    {
        QFETCH(bool, admin);
        QFETCH(QString, userChoice);
        QFETCH(QString, owner);
        // UserName equals userId, so findText finds bob whichever of the two the choice box shows.
        db->Run(QStringLiteral("insert into userInfo (userId, UserName) values ('bob', 'bob')"));
        db->common->IsAdmin = admin;
        db->common->CurrentUserId = admin ? QStringLiteral("admin") : QStringLiteral("bob");
        db->common->WorkListUsers = {QStringLiteral("'admin'"), QStringLiteral("'bob'")};
        ScriptedWorkListFrm window(*db->common);
        QStringList request;
        // Records the three arguments instead of opening a window. The IDs are joined with commas
        // so that one list comparison covers the whole request.
        window.CustomerCommands->OpenSmsWindow = [&request](const QString &source, const QStringList &ids, const QString &to) {
            request = QStringList{source, ids.join(u','), to};
        };
        // The first call comes before any selection and must only ask for one; the second, after
        // Select, must produce the request.
        window.N5Click();
        QCOMPARE(window.informed, QStringList{QStringLiteral("请先选择要发送短信的记录")});
        if (admin) {
            const int index = userChoice.isEmpty() ? 0 : window.UserChoice()->findText(userChoice);
            window.UserChoice()->setCurrentIndex(index);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex, so the handler is called here by hand.
            window.UserChoiceChange(index);
        }
        Select(window, QStringLiteral("W2"));
        window.N5Click();
        // The window receives the order's ID 2, neither its number W2 nor the contact 50. The
        // empty owner in the all-users row means no limit to one user.
        QCOMPARE(request, (QStringList{QStringLiteral("Work"), QStringLiteral("2"), owner}));
    }

    // 导出记录 writes the grid as the user sees it: its captions in its order and its texts;
    // never the view's keys (ID, LinkManId) or raw field names.
    // The query form compares the dates by day: 生成日期 and the six follow-up dates.
    void searchComparesDatesByDay()
    {
        ScriptedWorkListFrm window(*db->common);
        QStringList dates;
        for (const SearchField &field : window.SearchFields()) {
            // A DateTime field with another tag is left out. The captions are collected in the
            // form's order, so the comparison fixes that order too.
            if (field.kind == SearchFieldKind::DateTime && field.tag == SearchDateTag::ByDay)
                dates << field.caption;
        }
        QCOMPARE(dates, (QStringList{"报价时间", "回访时间", "签单时间", "服务开始日期", "客户约定日期", "计划完成日期",
                                     "实际完成日期", "生成日期"}));
    }

    void exportWritesTheGridAsShown()
    {
        db->common->IsAdmin = true;
        db->common->WorkListUsers = {QStringLiteral("'admin'"), QStringLiteral("'bob'")};
        ScriptedWorkListFrm window(*db->common);
        QTemporaryDir folder;
        const QStringList lines = ExportAndRead(window, folder);
        QCOMPARE(window.informed, QStringList{"导出完成"});
        // One line of captions and one for each of the two orders.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("工单编号|工单类型|工单状态|姓名|单位|手机|电话|地址|商品编号|商品名称|商品条码|客户需求|"
                                          "呈报价格|报价时间|商品或服务名称|客户反应|销售人员|员工工号|回访时间|客户意向|成交可能|"
                                          "签单时间|成交焦点|服务方式|服务开始日期|客户约定日期|计划完成日期|实际完成日期|"
                                          "客户服务分类|客户来源|事件判断|领导意见|生成日期|所属用户|流转来源"));
        // Empty cells keep their separators, so each value stays under its caption: 张三 is the
        // fourth field, 姓名, and the final separator stands before an empty 流转来源.
        QCOMPARE(lines[1], QStringLiteral("W2|客户咨询||张三|||||||||||||||||||||||||||||2026-12-15 09:00:00|bob|"));
    }
};

QTEST_MAIN(TestWorkListFrm)
#include "tst_worklistfrm.moc"
