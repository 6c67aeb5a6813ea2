/*
 * Exercises the bulletins kept in the Content column of userInfo, where 选择 = 1 marks the users a
 * bulletin goes to. The first tests call BulletinStore directly and read the table back; the later
 * ones drive the editor through its grid, memo and click handlers and check the same table. Each
 * test builds its own database and works as the administrator unless it logs in as someone else.
 */
#include "AdminTestSupport.h"
#include "messaging/GridColumns.h"
#include "shell/BoradCastSetFrm.h"
#include "shell/BulletinStore.h"
#include "core/FeatureWindows.h"
#include "shell/UserRecord.h"
#include "tests/core/GridExercise.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

// The today view as the bulletin editor finds it: only its bulletin reload matters here.
class BulletinTodayView : public QWidget
{
    Q_OBJECT
public:
    explicit BulletinTodayView(QWidget *parent = nullptr) : QWidget(parent) {}
    // Counts the calls, so that a test can tell one reload from none or two.
    int reloads = 0;
public slots:
    void LoadBulletin() { ++reloads; }
};

namespace {

// A QPointer turns null when the view is deleted, so what is registered with FeatureWindows does
// not dangle.
QPointer<BulletinTodayView> BulletinToday;

// Leaves bob and dan marked, carol and the admin row already in the table unmarked. The expected
// lists below start from these four users.
void AddMarkedUsers(AdminDatabase &db)
{
    for (const char *id : {"bob", "carol", "dan"})
        db.AddUser(QLatin1String(id));
    db.Run(QStringLiteral("update userInfo set 选择=1 where UserId in ('bob','dan')"));
}

QStringList Marked(AdminDatabase &db)
{
    return db.Column(QStringLiteral("select UserId from userInfo where 选择=1 order by UserId"));
}

// Makes the row of the user current in the editor's grid.
void SelectUser(TBoradCastSetFrm &editor, const QString &userId, const QString &field = QStringLiteral("UserId"))
{
    // The row is found by its UserId, but the current cell goes to the column of the given field,
    // so a test can land on the tick column or beside it.
    GridColumnsModel *columns = editor.Columns();
    for (int row = 0; row < columns->rowCount(); ++row) {
        const QModelIndex index = columns->index(row, columns->ColumnOf(QStringLiteral("UserId")));
        if (index.data().toString() == userId) {
            editor.DBGridEh1->setCurrentIndex(columns->index(row, columns->ColumnOf(field)));
            return;
        }
    }
    // Reached when no row has the id; the message then names the missing user.
    QFAIL(qPrintable(userId));
}

} // namespace

class TestBulletin : public QObject
{
    Q_OBJECT
private slots:
    void invertMarksExactlyOthers();
    void publishKeepsQuotesAndChinese();
    void publishWithoutMarksWritesNothing();
    void othersCannotWrite();
    void editorClearsMarksAndTicks();
    void memoStoredForItsRow();
    void closingReloadsTodayView();
};

void TestBulletin::invertMarksExactlyOthers()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    BulletinStore(*db.common).InvertMarks();
    QCOMPARE(Marked(db), QStringList({"admin", "carol"}));
    // Any value other than 0 and 1, such as a null left by the inversion, would show up as a
    // further distinct entry.
    QCOMPARE(db.Column(QStringLiteral("select distinct 选择 from userInfo order by 1")), QStringList({"0", "1"}));
}

void TestBulletin::publishKeepsQuotesAndChinese()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    // Quotes, a semicolon, a comment sign and a line break would each upset a statement pasted
    // together from text, so the bulletin must come back unchanged.
    const QString text = QStringLiteral("明天'放假' \"通知\"; --\r\n第二行");
    // The result is the number of users written to: bob and dan.
    QCOMPARE(BulletinStore(*db.common).Publish(text), 2);
    QCOMPARE(db.Column(QStringLiteral("select Content from userInfo where UserId in ('bob','dan')")),
             QStringList({text, text}));
    QVERIFY(db.Value(QStringLiteral("select Content from userInfo where UserId='carol'")).isNull());
}

void TestBulletin::publishWithoutMarksWritesNothing()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    BulletinStore store(*db.common);
    store.MarkNone();
    QCOMPARE(store.Publish(QStringLiteral("x")), 0);
    // Comparing null with '' is not true in SQL, so users without any bulletin are left out of the
    // count as well as those with an empty one.
    QCOMPARE(db.Value(QStringLiteral("select count(*) from userInfo where Content<>''")).toInt(), 0);
}

void TestBulletin::othersCannotWrite()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    db.LogInAs(QStringLiteral("bob"), false);
    QVERIFY_THROWS_EXCEPTION(SqlError, BulletinStore(*db.common).Publish(QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(SqlError, BulletinStore(*db.common).MarkAll());
    // The refused MarkAll must leave the earlier marks as they were.
    QCOMPARE(Marked(db), QStringList({"bob", "dan"}));
}

void TestBulletin::editorClearsMarksAndTicks()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    TBoradCastSetFrm editor(*db.common);
    WindowTalk talk;
    talk.Attach(editor);
    editor.show();
    // Opening the editor drops the marks of bob and dan, so a new bulletin starts with nobody
    // chosen.
    QVERIFY(Marked(db).isEmpty());
    SelectUser(editor, QStringLiteral("carol"), QStringLiteral("选择"));
    // The click handler is called directly with the current index, which is why the cell is chosen
    // first.
    editor.DBGridEh1CellClick(editor.DBGridEh1->currentIndex());
    QCOMPARE(Marked(db), QStringList{QStringLiteral("carol")});
    QCOMPARE(editor.DBGridEh1->currentIndex().data().toString(), QStringLiteral("√"));
    // A click beside the tick column marks nothing.
    SelectUser(editor, QStringLiteral("bob"), QStringLiteral("UserName"));
    editor.DBGridEh1CellClick(editor.DBGridEh1->currentIndex());
    QCOMPARE(Marked(db), QStringList{QStringLiteral("carol")});
    // Inverts the marks: with carol alone marked, the other three become marked and she does not.
    editor.N3Click();
    QCOMPARE(Marked(db), QStringList({"admin", "bob", "dan"}));
    ExerciseGrid(*editor.DBGridEh1);
    QVERIFY(talk.told.isEmpty());
}

void TestBulletin::memoStoredForItsRow()
{
    AdminDatabase db;
    AddMarkedUsers(db);
    TBoradCastSetFrm editor(*db.common);
    WindowTalk talk;
    talk.Attach(editor);
    SelectUser(editor, QStringLiteral("bob"));
    editor.DBMemo1->setPlainText(QStringLiteral("鲍勃的'公告'"));
    // Moving to another row is what stores bob's memo; no button is pressed.
    SelectUser(editor, QStringLiteral("carol"));
    QCOMPARE(db.Value(QStringLiteral("select Content from userInfo where UserId='bob'")).toString(),
             QStringLiteral("鲍勃的'公告'"));
    QVERIFY(editor.DBMemo1->toPlainText().isEmpty());
    // Publishing with no mark stores only the memo of the current row.
    editor.DBMemo1->setPlainText(QStringLiteral("卡罗尔"));
    editor.Button3Click();
    QCOMPARE(db.Column(QStringLiteral("select UserId || ':' || Content from userInfo where Content<>'' order by UserId")),
             QStringList({QStringLiteral("bob:鲍勃的'公告'"), QStringLiteral("carol:卡罗尔")}));
    // After this, publishing reaches bob's row too although carol's is current: the empty memo
    // wipes both texts and the count falls from 2 to 0.
    editor.N1Click();
    editor.DBMemo1->setPlainText(QString());
    editor.Button3Click();
    QCOMPARE(db.Value(QStringLiteral("select count(*) from userInfo where Content<>''")).toInt(), 0);
    QVERIFY(talk.told.isEmpty());
}

void TestBulletin::closingReloadsTodayView()
{
    AdminDatabase db;
    TBoradCastSetFrm editor(*db.common);
    editor.reject(); // no today view: nothing to reload
    FeatureWindows::Register<BulletinTodayView>(FeatureWindow::TodayMemos, BulletinToday);
    // The view must exist before the second editor closes, as the reload goes to the one this
    // pointer holds.
    BulletinToday = new BulletinTodayView;
    TBoradCastSetFrm second(*db.common);
    second.reject();
    // The first editor closed before the view was registered, so the single reload comes from the
    // second.
    QCOMPARE(BulletinToday->reloads, 1);
    delete BulletinToday;
    FeatureWindows::Clear();
}

QTEST_MAIN(TestBulletin)
#include "tst_bulletin.moc"
