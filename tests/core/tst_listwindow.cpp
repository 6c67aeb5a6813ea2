/*
 * Runs the list window, its search form and the SQL they produce against a small set of orders in
 * SQLite. Before each test a new session gets its users, tables and rows; a window is then built
 * on that session, FormCreate loads the list, and the click methods are called directly. Results
 * are checked on three sides: the rows in the window's model, the statements the session recorded,
 * and the tables themselves. OrderList keeps its notices and questions in fields, so that no
 * dialog blocks a test, while the tests of real message boxes use AnswerNextBox.
 */
#include "FakeListSession.h"

#include "OrderListWindow.h"

#include "core/ListWindow.h"
#include "core/MessageBoxes.h"
#include "core/SearchConditionList.h"
#include "core/SearchForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSortFilterProxyModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The first text is the caption shown to the user and the second the column used in SQL. They
// differ only for the order date, whose column is rDate, so a mix-up of the two shows there.
QList<SearchField> OrderFields()
{
    return {MakeSearchField(QStringLiteral("单位"), QStringLiteral("单位"), SearchFieldKind::Text),
            MakeSearchField(QStringLiteral("数量"), QStringLiteral("数量"), SearchFieldKind::Integer),
            MakeSearchField(QStringLiteral("金额"), QStringLiteral("金额"), SearchFieldKind::Money),
            MakeSearchField(QStringLiteral("已付"), QStringLiteral("已付"), SearchFieldKind::Boolean),
            MakeSearchField(QStringLiteral("订单日期"), QStringLiteral("rDate"), SearchFieldKind::DateTime, SearchDateTag::ByDay)};
}

void AddOrderFields(TSearchForm &form)
{
    for (const SearchField &field : OrderFields())
        form.AddField(field);
}

// Closes the message box that the next modal loop shows and keeps its text and title.
void AnswerNextBox(QString *text, QString *title = nullptr)
{
    QTimer::singleShot(0, [text, title] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (auto *message = qobject_cast<QMessageBox *>(box))
            *text = message->text();
        if (title)
            *title = box->windowTitle();
        box->close();
    });
}

// A list window that shows its notices the base class's way.
class NoticeList : public TListWindowBase
{
public:
    using TListWindowBase::TListWindowBase;
    // The qualified call runs the base class's own notice, which opens a real modal box.
    void Tell(const QString &text) { TListWindowBase::Inform(text); }
};

} // namespace

class TestListWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeListSession> session;

    // The order list's settings with test values. Visible users are given as quoted SQL texts, and
    // the delete tables are worked through in the order listed here.
    ListWindowSettings Settings() const
    {
        ListWindowSettings settings = OrderListSettings();
        settings.visibleUsers = {QStringLiteral("'u1'"), QStringLiteral("'u2'")};
        settings.deleteTables = {{QStringLiteral("orders"), QStringLiteral("ID")},
                                 {QStringLiteral("OrderFile"), QStringLiteral("OrderId")}};
        settings.searchFields = OrderFields();
        return settings;
    }

    // Reads the first column of a query straight from the database, past the window. A failing
    // statement prints a warning and gives an empty list.
    QList<int> Ids(const QString &sql)
    {
        QSqlQuery query(session->Connection());
        if (!query.exec(sql))
            qWarning() << query.lastError().text() << sql;
        QList<int> ids;
        while (query.next())
            ids << query.value(0).toInt();
        return ids;
    }

    // The IDs in the order the window's model holds them, so comparisons cover sorting as well as
    // content.
    static QList<int> ModelIds(const TListWindowBase &window)
    {
        QList<int> ids;
        for (int row = 0; row < window.Model()->rowCount(); ++row)
            ids << window.Model()->record(row).value(QStringLiteral("ID")).toInt();
        return ids;
    }

private slots:
    // The rows are chosen for their edges: order 2 lies in the last second of its day, order 3 has
    // a quote in its name, and order 5 is dated today so that the quick filters have something to
    // find. Orders 1 to 5 belong to admin, u1, u2, u3 and u1.
    void init()
    {
        session = std::make_unique<FakeListSession>();
        session->users = {{QStringLiteral("u1"), QStringLiteral("张一")},
                          {QStringLiteral("admin"), QStringLiteral("管理员")},
                          {QStringLiteral("u2"), QStringLiteral("李二")},
                          {QStringLiteral("u3"), QStringLiteral("王三")}};
        // Dates are stored as ISO text, which sorts and compares in date order.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QStringList setup = {
            QStringLiteral("create table orders (ID integer primary key, userId text, rDate text, 单位 text, "
                           "数量 integer, 金额 numeric, 已付 bit)"),
            QStringLiteral("create table OrderFile (ID integer primary key, OrderId integer)"),
            QStringLiteral("insert into orders values (1, 'admin', '2011-05-03 10:00:00', 'Acme', 5, 12.50, 1)"),
            QStringLiteral("insert into orders values (2, 'u1', '2011-05-03 23:59:59', 'Acme', 1, 3.00, 0)"),
            QStringLiteral("insert into orders values (3, 'u2', '2011-05-04 08:00:00', 'O''Brien', 10, 100, 1)"),
            QStringLiteral("insert into orders values (4, 'u3', '2011-05-02 09:00:00', 'Acme', 7, 50, 0)"),
            QStringLiteral("insert into orders values (5, 'u1', '") + today + QStringLiteral(" 09:30:00', 'Beta', 2, 8, 0)"),
            QStringLiteral("insert into OrderFile values (1, 3)"),
            QStringLiteral("insert into OrderFile values (2, 4)"),
        };
        for (const QString &sql : setup)
            QVERIFY2(session->Run(sql), qPrintable(sql));
    }
    // The windows are locals of the tests and refer to the session, so they are gone before it is
    // released here.
    void cleanup() { session.reset(); }

    // The list filters of the search window run on SQLite for the administrator and for a user with a visibility list.
    void examplesRunOnSqlite_data()
    {
        // Each row gives the search and three results: without a user limit, with the visible
        // users u1 and u2, and with u2 alone.
        QTest::addColumn<QList<SearchRow>>("rows");
        QTest::addColumn<QList<int>>("all");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QList<int>>("chosenUser");
        const QString contains = QStringLiteral("含有"), equal = QStringLiteral("等于(=)");
        QTest::newRow("date by day >= 2011-05-03")
            << QList<SearchRow>{{QString(), QStringLiteral("订单日期"), QStringLiteral("大于等于(>=)"),
                                 QStringLiteral("2011-05-03")}}
            << QList<int>{1, 2, 3, 5} << QList<int>{2, 3, 5} << QList<int>{3};
        // By day, the time is left out of the comparison, so 10:00:00 and 23:59:59 both equal
        // 2011-05-03. A plain comparison with the stored text would find neither.
        QTest::newRow("date by day = 2011-05-03")
            << QList<SearchRow>{{QString(), QStringLiteral("订单日期"), equal, QStringLiteral("2011-05-03")}}
            << QList<int>{1, 2} << QList<int>{2} << QList<int>{};
        // The search must be bracketed as a whole before the user limit is added. Without brackets
        // "and" binds tighter than "or", and orders 1 and 4 would pass by their name alone; with
        // them only 2 and 3 are visible.
        QTest::newRow("like or equal")
            << QList<SearchRow>{{QString(), QStringLiteral("单位"), contains, QStringLiteral("cm")},
                                {RelationOr, QStringLiteral("单位"), equal, QStringLiteral("O'Brien")}}
            << QList<int>{1, 2, 3, 4} << QList<int>{2, 3} << QList<int>{3};
        // Orders 1, 3 and 4 have a quantity above 4, but only 4 is unpaid. It belongs to u3, so
        // both user limits leave nothing.
        QTest::newRow("number and yes/no")
            << QList<SearchRow>{{QString(), QStringLiteral("数量"), QStringLiteral("大于(>)"), QStringLiteral("4")},
                                {RelationAnd, QStringLiteral("已付"), equal, QStringLiteral("否")}}
            << QList<int>{4} << QList<int>{} << QList<int>{};
        QTest::newRow("money")
            << QList<SearchRow>{{QString(), QStringLiteral("金额"), QStringLiteral("小于等于(<=)"), QStringLiteral("12.5")}}
            << QList<int>{1, 2, 5} << QList<int>{2, 5} << QList<int>{};
    }
    void examplesRunOnSqlite()
    {
        QFETCH(QList<SearchRow>, rows);
        QFETCH(QList<int>, all);
        QFETCH(QList<int>, visible);
        QFETCH(QList<int>, chosenUser);
        // The builder gets the expression that cuts a date to its day from the session, so the
        // condition fits the database in use.
        const SearchConditionBuilder builder(OrderFields(),
                                             [this](const QString &column) { return session->DayCut(column); });
        const SearchBuildResult built = builder.Build(rows);
        QCOMPARE(built.error, QString());
        const QString base = QStringLiteral("select ID from orders");
        const QString order = QStringLiteral("order by ID");
        QCOMPARE(Ids(ListSelectText(base, {built.condition, QString()}, order)), all);
        QCOMPARE(Ids(ListSelectText(base, {built.condition, VisibleUsersCondition({"'u1'", "'u2'"})}, order)), visible);
        QCOMPARE(Ids(ListSelectText(base, {built.condition, UserEqualsCondition(QStringLiteral("u2"))}, order)),
                 chosenUser);
    }

    void quickFilterAndStatementsRunOnSqlite()
    {
        const QDate today = QDate::currentDate();
        const QString base = QStringLiteral("select ID from orders");
        // Today lies in its own day, week and month, so each period finds order 5 and none of the
        // rows from 2011.
        for (QuickPeriod period : {QuickPeriod::Today, QuickPeriod::ThisWeek, QuickPeriod::ThisMonth})
            QCOMPARE(Ids(ListSelectText(base, {QuickFilterCondition(period, QStringLiteral("rDate"), today)}, {})),
                     QList<int>{5});
        QCOMPARE(Ids(ListSelectText(base, {DateRangeCondition("rDate", QDate(2011, 5, 3), QDate(2011, 5, 3))},
                                    QStringLiteral("order by ID"))),
                 (QList<int>{1, 2}));
        // Quoted keys find integer keys too.
        QCOMPARE(session->ExecSql(DeleteByKeysSql(QStringLiteral("orders"), QStringLiteral("ID"), {"3", "4"})), QString());
        QCOMPARE(session->ExecSql(HandOverSql(QStringLiteral("orders"), QStringLiteral("u3"), QString(),
                                              QStringLiteral("ID"), {"1"})),
                 QString());
        // Order 4 was the only one of u3 and has just been deleted, so order 1 can be here only
        // through the hand-over.
        QCOMPARE(Ids(QStringLiteral("select ID from orders where userId='u3'")), QList<int>{1});
        QCOMPARE(Ids(QStringLiteral("select ID from orders order by ID")), (QList<int>{1, 2, 5}));
    }

    void administratorSeesEveryUser()
    {
        OrderList window(*session, Settings());
        window.FormCreate();
        // Four users and, in front of them, the entry for all users. The others follow in session
        // order, which puts admin at index 2.
        QCOMPARE(window.UserChoice()->count(), 5);
        QCOMPARE(window.UserChoice()->itemText(0), QStringLiteral("所有用户"));
        QCOMPARE(window.UserChoice()->currentIndex(), 2); // his own entry
        // The orders' visible-user list holds for the administrator too until he chooses.
        QCOMPARE(ModelIds(window), (QList<int>{2, 3, 5}));
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共3条）"));
        QVERIFY(!window.Grid()->isColumnHidden(window.Model()->record().indexOf(QStringLiteral("userId"))));
        // One load has run so far: it sets the waiting text and clears it afterwards. Each later
        // choice of a user loads again, so this has to be checked before the choice changes.
        QCOMPARE(session->statusTexts, (QStringList{QStringLiteral("正在载入数据，请稍等..."), QString()}));

        window.UserChoice()->setCurrentIndex(0);
        QCOMPARE(ModelIds(window), (QList<int>{1, 2, 3, 4, 5}));
        // Index 4 is u3, who is not in the visibility list. A user chosen by the administrator
        // replaces that list instead of narrowing it.
        window.UserChoice()->setCurrentIndex(4);
        QCOMPARE(ModelIds(window), QList<int>{4});
        QVERIFY(window.DeleteAction()->isVisible());
        QVERIFY(window.informed.isEmpty());
    }

    void userSeesHisVisibilityList()
    {
        session->userId = QStringLiteral("u1");
        OrderList window(*session, Settings());
        // Shown first because the children of a hidden window count as invisible, and the checks
        // below would then hold whatever FormCreate did.
        window.show();
        window.FormCreate();
        QCOMPARE(ModelIds(window), (QList<int>{2, 3, 5}));
        QVERIFY(window.Grid()->isColumnHidden(window.Model()->record().indexOf(QStringLiteral("userId"))));
        QVERIFY(!window.UserChoice()->isVisible());
        QVERIFY(!window.DeleteAction()->isVisible());

        // The right to delete is read in FormCreate, so a change takes effect only when that runs
        // again.
        session->canDeleteLogs = true;
        window.FormCreate();
        QVERIFY(window.DeleteAction()->isVisible());
    }

    // The save dialog asked about the name typed; when the export writes another one (".xls"
    // becomes ".xlsx"), a file of that name is replaced only on the user's word.
    void exportAsksBeforeReplacingTheFileWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("xls over an xlsx, kept") << "订单.xls" << false << true << false;
        QTest::newRow("xls over an xlsx, replaced") << "订单.xls" << true << true << true;
        QTest::newRow("no suffix over an xlsx, kept") << "订单" << false << true << false;
        // The dialog has already asked about this very name, so there is no second question. The
        // answer is false here to show that it plays no part.
        QTest::newRow("the dialog's own name") << "订单.xlsx" << false << false << true;
    }
    // exportFile stands for the name picked in the save dialog and answer for the reply to the
    // question about replacing. The file already there holds "old", so its content tells whether
    // it was overwritten.
    void exportAsksBeforeReplacingTheFileWritten()
    {
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QTemporaryDir folder;
        const QString written = folder.filePath(QStringLiteral("订单.xlsx"));
        QFile existing(written);
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3 && existing.flush());
        existing.close();
        ListWindowSettings settings = Settings();
        settings.exporter = XlsxListExporter();
        OrderList window(*session, settings);
        window.FormCreate();
        window.exportFile = folder.filePath(typed);
        window.answer = answer;
        window.ExportClick();
        QCOMPARE(window.asked, asked ? QStringList{QStringLiteral("订单.xlsx 已存在。\r\n要替换它吗？")} : QStringList());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QTEST(existing.readAll() != "old", "replaced");
        // The notice of success appears only when a file was written: either nothing had to be
        // asked or the user agreed.
        QCOMPARE(window.informed, answer || !asked ? QStringList{ListMessage::ExportDone} : QStringList());
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("订单.xls"))));
    }

    // Without a visibility list an ordinary user is limited to his own rows, for u1 orders 2 and
    // 5, and not shown everything.
    void ownRowsWithoutVisibilityList()
    {
        session->userId = QStringLiteral("u1");
        ListWindowSettings settings = Settings();
        settings.visibleUsers.clear();
        OrderList window(*session, settings);
        window.FormCreate();
        QCOMPARE(ModelIds(window), (QList<int>{2, 5}));
    }

    void failedLoadReportsAndEmptiesTheSearch()
    {
        ListWindowSettings settings = Settings();
        settings.reloadAfterFailedSearch = true;
        OrderList window(*session, settings);
        window.FormCreate();
        // The column does not exist, so the query fails in the database. The bracketed form
        // matters, since SQLite may take an unknown name in double quotes as a text.
        window.Filters().search = QStringLiteral("[NoSuchColumn] = 1");
        window.LoadRecords();
        QCOMPARE(window.informed.size(), 1);
        QVERIFY(window.informed.first().startsWith(QStringLiteral("查询失败\r\n原因：")));
        QCOMPARE(window.Filters().search, QString());
        // The window has loaded again without the search, and the visibility list still holds.
        QCOMPARE(ModelIds(window), (QList<int>{2, 3, 5}));
        // The window is never shown, so isVisible would be false in any case. isVisibleTo asks
        // whether the label would appear together with the window.
        QVERIFY(!window.SearchResultLabel()->isVisibleTo(&window));
    }

    // A quick filter counts as a search result and shows the label. Refresh drops the filter,
    // hides the label and brings the full list back.
    void quickFilterShowsSearchResult()
    {
        OrderList window(*session, Settings());
        window.FormCreate();
        window.QuickFilterClick(QuickPeriod::ThisMonth);
        QCOMPARE(ModelIds(window), QList<int>{5});
        QVERIFY(window.SearchResultLabel()->isVisibleTo(&window));
        window.RefreshClick();
        QCOMPARE(ModelIds(window), (QList<int>{2, 3, 5}));
        QVERIFY(!window.SearchResultLabel()->isVisibleTo(&window));
    }

    void deleteRemovesSelectedRowsAndFiles()
    {
        OrderList window(*session, Settings());
        window.FormCreate();
        window.answer = false;
        // The list holds orders 2, 3 and 5, so row 1 is order 3.
        window.Grid()->selectRow(1); // order 3
        window.DeleteClick();
        QVERIFY(session->statements.isEmpty());

        window.answer = true;
        // The selection is still in place after the refusal, so the second click concerns the same
        // row.
        window.DeleteClick();
        QCOMPARE(session->statements, (QStringList{QStringLiteral("delete from orders where [ID] in('3')"),
                                                   QStringLiteral("delete from OrderFile where [OrderId] in('3')")}));
        QCOMPARE(ModelIds(window), (QList<int>{2, 5}));
        // File 1 belonged to order 3 and went with it. File 2 belongs to order 4 and must stay,
        // although its own ID is 2.
        QCOMPARE(Ids(QStringLiteral("select ID from OrderFile")), QList<int>{2});
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
    }

    // A window that shows its rows through a proxy of its own (captions, sorting) deletes the rows
    // the user selected, not those at the same position in the query.
    void deleteThroughAProxyTakesTheShownRow()
    {
        OrderList window(*session, Settings());
        window.FormCreate();
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(window.Model());
        window.Grid()->setModel(&sorted);
        window.Grid()->sortByColumn(0, Qt::DescendingOrder); // 5, 3, 2
        // In the query's own order row 0 is order 2. A window that used the grid's row number
        // without mapping it to the source model would delete that one.
        window.Grid()->selectRow(0);                          // order 5
        window.DeleteClick();
        QCOMPARE(session->statements.first(), QStringLiteral("delete from orders where [ID] in('5')"));
        QCOMPARE(Ids(QStringLiteral("select ID from orders order by ID")), (QList<int>{1, 2, 3, 4}));
    }

    // The files go with their record or not at all: a failing statement undoes the ones before.
    void deleteIsOneTransaction()
    {
        ListWindowSettings settings = Settings();
        // The table that works comes first, so there is a finished deletion to undo when the
        // second statement fails. In the other order the test would prove nothing.
        settings.deleteTables = {{QStringLiteral("OrderFile"), QStringLiteral("OrderId")},
                                 {QStringLiteral("NoSuchTable"), QStringLiteral("ID")}};
        OrderList window(*session, settings);
        window.FormCreate();
        window.Grid()->selectRow(1); // order 3
        window.DeleteClick();
        QCOMPARE(window.informed.size(), 1);
        // File 1 belongs to the selected order 3 and is back after the failure.
        QCOMPARE(Ids(QStringLiteral("select ID from OrderFile order by ID")), (QList<int>{1, 2}));
        QCOMPARE(Ids(QStringLiteral("select ID from orders order by ID")), (QList<int>{1, 2, 3, 4, 5}));
    }

    void handOverMovesSelectedRows()
    {
        OrderList window(*session, Settings());
        window.FormCreate();
        // Nothing is selected and there is no current row yet, so the click ends with a notice.
        window.HandOverClick();
        QCOMPARE(window.informed, QStringList{QStringLiteral("请先选择记录")});

        // Row 0 is selected and row 1 only made current, since NoUpdate leaves the selection
        // alone. Both are handed over: the current row counts along with the selected ones.
        window.Grid()->selectionModel()->select(window.Model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.Grid()->selectionModel()->setCurrentIndex(window.Model()->index(1, 0), QItemSelectionModel::NoUpdate);
        session->chosenUser = QStringLiteral("u3");
        window.HandOverClick();
        QCOMPARE(session->selectUserPrompt, QStringLiteral("请选择要流转到哪个用户"));
        // The user offered first is the owner of the current row, order 3, and not that of the
        // selected order 2.
        QCOMPARE(session->selectUserPreselected, QStringLiteral("u2"));
        QCOMPARE(session->statements.last(), QStringLiteral("update orders set userId='u3' where [ID] in ('2','3')"));
        // Order 4 belonged to u3 from the start; 2 and 3 are new.
        QCOMPARE(Ids(QStringLiteral("select ID from orders where userId='u3' order by ID")), (QList<int>{2, 3, 4}));
    }

    void searchFormAppliesAStoredScheme()
    {
        // A stored scheme separates its rows with "[|]" and the parts of a row with "-|-":
        // relation, field, comparison and value. The first row has no relation and so starts with
        // the separator. Inside a value the separator is written "-\|-", so the last value reads
        // back as "a-|-b".
        QVERIFY(session->Run(QStringLiteral(
            "insert into QueryScm values ('OrderFrm', '大单', '-|-数量-|-大于等于(>=)-|-5[|]并且-|-单位-|-含有-|-a-\\|-b', 0, 'admin')")));
        QVERIFY(session->Run(QStringLiteral(
            "insert into QueryScm values ('OrderFrm', '别人的', '-|-数量-|-等于(=)-|-1', 1, 'u1')")));
        OrderList window(*session, Settings());
        TSearchForm form(&window, *session);
        AddOrderFields(form);
        auto *schemes = form.findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        // An entry that stands for no scheme, and the administrator's own one. The scheme of u1 is
        // not offered.
        QCOMPARE(schemes->count(), 2);
        QCOMPARE(schemes->currentIndex(), 0);
        schemes->setCurrentIndex(1);
        form.Button3Click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Condition(), QStringLiteral("[数量] >= 5 AND [单位] like '%a-|-b%' escape '!'"));
        // Running a scheme makes it the user's default. It was stored with 0, and the count is
        // limited to admin because u1 has a default of his own.
        QCOMPARE(Ids(QStringLiteral("select count(*) from QueryScm where isDefault = 1 and UserId = 'admin'")),
                 QList<int>{1});
    }

    // The parts of a stored scheme are checked like typed input: "1 or 1=1" is no number for an
    // integer field, so it never becomes part of a condition.
    void searchFormRefusesAHandEditedScheme()
    {
        QVERIFY(session->Run(QStringLiteral(
            "insert into QueryScm values ('OrderFrm', '坏', '-|-数量-|-等于(=)-|-1 or 1=1', 0, 'admin')")));
        OrderList window(*session, Settings());
        TSearchForm form(&window, *session);
        AddOrderFields(form);
        form.findChild<QComboBox *>(QStringLiteral("ComboBox2"))->setCurrentIndex(1);
        QString shown;
        QString title;
        // Has to be set up before the click, which does not return until the message box is
        // closed.
        AnswerNextBox(&shown, &title);
        form.Button3Click();
        QCOMPARE(shown, SearchMessage::NotNumber);
        QCOMPARE(title, ApplicationTitle());
        // After the refusal the form is not accepted, gives no condition and leaves the scheme's
        // default mark unset.
        QVERIFY(form.result() != int(QDialog::Accepted));
        QCOMPARE(form.Condition(), QString());
        QCOMPARE(Ids(QStringLiteral("select count(*) from QueryScm where isDefault = 1")), QList<int>{0});
    }

    // The box is closed by the queued timer while Tell is still waiting in it, so both strings are
    // filled when Tell returns.
    void listNoticesCarryTheProgramTitle()
    {
        NoticeList window(*session, Settings());
        QString shown;
        QString title;
        AnswerNextBox(&shown, &title);
        window.Tell(QStringLiteral("导出完成"));
        QCOMPARE(shown, QStringLiteral("导出完成"));
        QCOMPARE(title, ApplicationTitle());
    }

    // Fills the form's boxes as a user would. The quote in the keyword is doubled in the
    // condition, so "O'B" stays inside the SQL text.
    void searchFormQueriesTheTypedKeyword()
    {
        OrderList window(*session, Settings());
        TSearchForm form(&window, *session);
        AddOrderFields(form);
        form.SelectField(QStringLiteral("单位"));
        form.findChild<QComboBox *>(QStringLiteral("ME_Data"))->setCurrentText(QStringLiteral("O'B"));
        form.findChild<QComboBox *>(QStringLiteral("CB_Cond"))->setCurrentText(QStringLiteral("含有"));
        form.BB_QueryClick();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Condition(), QStringLiteral("[单位] like '%O''B%' escape '!'"));
        // The form lists the column names, not the captions, which shows in the last entry: rDate.
        QCOMPARE(form.FieldNames(), (QStringList{"单位", "数量", "金额", "已付", "rDate"}));
    }
};

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
