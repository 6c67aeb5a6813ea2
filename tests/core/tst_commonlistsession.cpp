// The list-window base and the query form's scheme store running against the real TCommon on
// the embedded database.

#include "EmbeddedCommon.h"
#include "ModalTestHelper.h"
#include "OrderListWindow.h"

#include "core/CommonListSession.h"
#include "core/ListWindow.h"
#include "core/QueryScmTable.h"
#include "core/UserSelectForm.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// Collects the ID column in row order, so a comparison with the result checks both which rows the
// window shows and how they are sorted. An empty model gives an empty list.
QStringList Keys(const TListWindowBase &window)
{
    QStringList keys;
    for (int row = 0; row < window.Model()->rowCount(); ++row)
        keys << window.Model()->record(row).value(QStringLiteral("ID")).toString();
    return keys;
}

} // namespace

// The tests share only db, which init rebuilds for each of them, so a deleted order or a changed
// flag never reaches the next test.
class TestCommonListSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<EmbeddedCommon> db;

    // Adds to the common order settings the table and key column that a delete works on; the
    // deletion in listWindowRunsOnTheModule depends on it.
    ListWindowSettings Settings() const
    {
        ListWindowSettings settings = OrderListSettings();
        settings.deleteTables = {{QStringLiteral("orders"), QStringLiteral("ID")}};
        return settings;
    }

private slots:
    // Qt Test runs this before each test function and skips the function if a check here fails.
    // The tests count on these rows: A1 and A2 belong to bob, A3 to admin, and only A2 and A3
    // carry the current date.
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        QVERIFY2(db->common->IsConnected(), qPrintable(db->common->ConnectionError()));
        db->Run(QStringLiteral("insert into userInfo (UserId, UserName) values ('bob', '鲍勃')"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        db->Run(QStringLiteral("insert into orders (ID, userId, rDate) values ('A1', 'bob', '2011-05-03 10:00:00')"));
        db->Run(QStringLiteral("insert into orders (ID, userId, rDate) values ('A2', 'bob', ?)"),
                {today + QStringLiteral(" 09:30:00")});
        db->Run(QStringLiteral("insert into orders (ID, userId, rDate) values ('A3', 'admin', ?)"),
                {today + QStringLiteral(" 08:00:00")});
    }
    void cleanup() { db.reset(); }

    void sessionAnswersFromTheModule()
    {
        ListSession &session = db->common->ListSessionFor();
        QCOMPARE(&session, &db->common->ListSessionFor());
        QCOMPARE(session.CurrentUserId(), QStringLiteral("bob"));
        QVERIFY(!session.IsAdmin());
        // The flag is set after the session was obtained, so the session has to read it from the
        // module at the time of the call.
        db->common->CanDeleteLogs = true;
        QVERIFY(session.CanDeleteLogs());
        QCOMPARE(session.Connection().connectionName(), db->common->ConnectionName());
        QList<UserEntry> users = session.Users();
        QCOMPARE(users.size(), 2);
        QCOMPARE(users.last().userName, QStringLiteral("鲍勃"));
        QCOMPARE(session.DayCut(QStringLiteral("[rDate]")), db->common->Dialect().DayOf(QStringLiteral("[rDate]")));
        // ExecSql returns the error text, and an empty string means success. The second statement
        // names a missing table to force an error.
        QVERIFY(session.ExecSql(QStringLiteral("update orders set Nums='1'")).isEmpty());
        QVERIFY(!session.ExecSql(QStringLiteral("update nowhere set x=1")).isEmpty());
        QStringList shown;
        TCommon::MainWindowHooks hooks;
        // The panel number is put before the text, so the expected "0x" also proves that a call
        // without a panel goes to panel 0.
        hooks.SetStatusText = [&shown](const QString &text, int panel) { shown << QString::number(panel) + text; };
        db->common->SetMainWindowHooks(hooks);
        session.SetStatusText(QStringLiteral("x"));
        QCOMPARE(shown, QStringList{"0x"});
    }

    void listWindowRunsOnTheModule()
    {
        db->common->CanDeleteLogs = true;
        OrderList window(db->common->ListSessionFor(), Settings());
        window.FormCreate();
        // The current user bob is no administrator, so A3, which belongs to admin, is left out
        // here and in the count.
        QCOMPARE(Keys(window), (QStringList{"A1", "A2"}));
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
        window.QuickFilterClick(QuickPeriod::Today);
        QCOMPARE(Keys(window), QStringList{"A2"});
        // The refresh has to drop the Today filter and bring A1 back as row 0. Were the filter
        // still on, row 0 would be A2 and the wrong order would be deleted.
        window.RefreshClick();
        window.Grid()->selectRow(0);
        window.DeleteClick();
        QCOMPARE(Keys(window), QStringList{"A2"});
        QCOMPARE(db->Column(QStringLiteral("select ID from orders order by ID")), (QStringList{"A2", "A3"}));
        QVERIFY(window.informed.isEmpty());
    }

    void administratorChoosesAUser()
    {
        // The user and the flag must be set before FormCreate, which fills the user choice. It
        // holds the two users plus a first entry that shows everyone's orders.
        db->common->CurrentUserId = QStringLiteral("admin");
        db->common->IsAdmin = true;
        OrderList window(db->common->ListSessionFor(), Settings());
        window.FormCreate();
        QCOMPARE(window.UserChoice()->count(), 3);
        window.UserChoice()->setCurrentIndex(0);
        QCOMPARE(Keys(window), (QStringList{"A1", "A2", "A3"}));
    }

    void pickerListsTheUsersOfUserInfo()
    {
        QStringList names;
        // The handler is registered before SelectUser is called, because that call returns only
        // once the dialog closes. The handler confirms the preselected bob, which is therefore the
        // result.
        OnModal([&names](QWidget *modal) {
            auto *picker = qobject_cast<TUserSelectFrm *>(modal);
            QVERIFY(picker);
            for (int i = 0; i < picker->DBLookupComboboxEh1->count(); ++i)
                names << picker->DBLookupComboboxEh1->itemText(i);
            QCOMPARE(picker->Panel1->text(), QStringLiteral("请选择要流转到哪个用户"));
            QCOMPARE(picker->ChosenUserId(), QStringLiteral("bob"));
            picker->Button1Click();
        });
        QCOMPARE(db->common->ListSessionFor().SelectUser(QStringLiteral("请选择要流转到哪个用户"), QStringLiteral("bob")),
                 QStringLiteral("bob"));
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains(QStringLiteral("鲍勃")));
    }

    void schemesRoundTrip()
    {
        QueryScmStore &store = db->common->ListSessionFor().QueryScm();
        QueryScheme first{QVariant(), QStringLiteral("大单"), QStringLiteral("-|-数量-|-等于(=)-|-1"), false};
        QueryScheme copy = first;
        QueryScheme other{QVariant(), QStringLiteral("o'k"), QStringLiteral("x"), false};
        QCOMPARE(store.SaveScheme(QStringLiteral("OrderFrm"), QStringLiteral("bob"), first), QString());
        QCOMPARE(store.SaveScheme(QStringLiteral("OrderFrm"), QStringLiteral("bob"), copy), QString());
        QCOMPARE(store.SaveScheme(QStringLiteral("OrderFrm"), QStringLiteral("bob"), other), QString());
        QCOMPARE(store.SaveScheme(QStringLiteral("SmsFrm"), QStringLiteral("bob"), other), QString());
        // The name contains a quote, so this also checks that it reaches the SQL intact. The mark
        // must show on the third loaded scheme.
        QCOMPARE(store.MarkDefault(QStringLiteral("bob"), QStringLiteral("o'k")), QString());

        QList<QueryScheme> schemes;
        QCOMPARE(store.LoadSchemes(QStringLiteral("OrderFrm"), QStringLiteral("bob"), schemes), QString());
        // Four schemes were saved. The equal pair counts twice, as saving does not merge
        // duplicates, and the SmsFrm one is filtered out by form name.
        QCOMPARE(schemes.size(), 3);
        QVERIFY(schemes.at(2).isDefault);
        // One of two equal rows goes.
        QCOMPARE(store.DeleteScheme(schemes.at(0)), QString());
        QCOMPARE(db->Column(QStringLiteral("select count(*) from QueryScm where ScmName='大单'")), QStringList{"1"});
        QCOMPARE(store.DeleteScheme(schemes.at(2)), QString());
        // The scheme of the same name under SmsFrm must survive. The doubled quote is SQL's way of
        // writing o'k in a literal.
        QCOMPARE(db->Column(QStringLiteral("select FormName from QueryScm where ScmName='o''k'")), QStringList{"SmsFrm"});
    }
};

QTEST_MAIN(TestCommonListSession)
#include "tst_commonlistsession.moc"
