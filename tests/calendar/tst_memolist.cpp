// The memo list: its row colours, delete and transfer limited to the user's own memos, and the
// window driven as a user would.

#include "MemoTestDatabase.h"

#include "../core/GridExercise.h"
#include "calendar/CalendarEditForm.h"
#include "calendar/CalendarListForm.h"
#include "calendar/MemoListRules.h"
#include "calendar/MemoRecord.h"
#include "core/ListWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Tests the memo list in two layers: the rules that give a row its state, its colour and its
// delete and transfer SQL, and the list window built on them. The rules are called directly with
// fixed arguments, and the SQL they return is run on an embedded database and judged by the rows
// left. The window tests use a subclass that answers its own boxes, so a click runs to its end
// without a person. Tests that need a database build their own, so no rows pass from one test to
// the next. Dates are fixed around 16 December 2026, so results don't depend on the day of the
// run.
class TestMemoList : public QObject
{
    Q_OBJECT

private slots:
    void rowState_data();
    void rowState();
    void colours();
    void deleteAndTransferOwnMemos_data();
    void deleteAndTransferOwnMemos();
    void window();
    void nameSearchBindsTheName_data();
    void nameSearchBindsTheName();
    void administratorOpensAnyMemo_data();
    void administratorOpensAnyMemo();
};

namespace {

// Stores a memo in group 1 whose title and text are the same word. The id is read from the record
// after Save, which fills it in; the tests use it as the key for deleting, transferring and
// opening.
int SaveMemo(EmbeddedCommon &db, const QString &user, const QString &title)
{
    MemoRecord memo = MemoRecords::NewMemo(user, 1, QString(), QDate(2026, 12, 16));
    memo.title = title;
    memo.text = title;
    MemoRecords::Save(*db.common, memo);
    return memo.id;
}

// Reads the whole table back as "title:owner", for example "b2:bob", so one comparison shows both
// which memos are left and whose they are. The order by 编号 keeps the result comparable with a
// fixed list.
QStringList Owners(EmbeddedCommon &db)
{
    QStringList owners;
    QSqlQuery query = db.common->ExecSql(u"select 提醒标题 || ':' || UserId from Remind order by 编号"_qs);
    while (query.next())
        owners << query.value(0).toString();
    return owners;
}

// The list window answering its own boxes.
class QuietMemoList : public TCalendarListForm
{
public:
    using TCalendarListForm::TCalendarListForm;
    // Collects the messages instead of showing them; a test that expects no complaint checks that
    // this stays empty.
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return true; }
    // Stands in for the name prompt of 按姓名查询, which would otherwise wait for input.
    QString AskName() override { return name; }

public:
    // Public so that a test can choose the name before it calls SearchByNameClick.
    QString name = u"张"_qs;
};

} // namespace

void TestMemoList::rowState_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("state");
    // Must be the same day as the one rowState passes to StateOf, since the rows below are laid
    // out around it.
    const QDate today(2026, 12, 16);
    QTest::newRow("weekly, ended yesterday") << 0 << u"星期三"_qs << today.addDays(-30) << today.addDays(-1)
                                             << int(MemoRowState::RunOut);
    // The end date still counts: ending on the 16th is Current on the 16th, while the row above,
    // ending on the 15th, has run out.
    QTest::newRow("weekly, ends today") << 0 << u"星期三"_qs << today.addDays(-30) << today << int(MemoRowState::Current);
    QTest::newRow("begins tomorrow") << 2 << QString() << today.addDays(1) << today.addDays(3)
                                     << int(MemoRowState::NotBegun);
    // For period 4 the day in the value decides, not the validity range: the range ended on 11
    // December, yet the memo for the 17th has not begun.
    QTest::newRow("指定日 tomorrow, validity past") << 4 << u"2026-12-17"_qs << today.addDays(-9) << today.addDays(-5)
                                                 << int(MemoRowState::NotBegun);
    // The reverse case: the range runs from the 16th to the 21st, but the day itself, the 15th, is
    // past.
    QTest::newRow("指定日 yesterday") << 4 << u"2026-12-15"_qs << today << today.addDays(5) << int(MemoRowState::RunOut);
    QTest::newRow("指定日 today") << 4 << u"2026-12-16"_qs << today << today.addDays(5) << int(MemoRowState::Current);
}

void TestMemoList::rowState()
{
    QFETCH(int, period);
    QFETCH(QString, value);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, state);
    // States are compared as int because the data column holds int, which needs no metatype for
    // the enum.
    QCOMPARE(int(MemoListRules::StateOf(period, value, start, end, QDate(2026, 12, 16))), state);
}

void TestMemoList::colours()
{
    QCOMPARE(MemoListRules::TextColour(MemoRowState::RunOut, false), QColor(255, 0, 0));
    QCOMPARE(MemoListRules::TextColour(MemoRowState::RunOut, true), QColor(255, 120, 120));
    QCOMPARE(MemoListRules::TextColour(MemoRowState::NotBegun, false), QColor(16, 16, 255));
    QCOMPARE(MemoListRules::TextColour(MemoRowState::NotBegun, true), QColor(155, 198, 255));
    // A current memo gets an invalid QColor, meaning that the rule sets no colour of its own for
    // the row.
    QVERIFY(!MemoListRules::TextColour(MemoRowState::Current, true).isValid());
}

void TestMemoList::deleteAndTransferOwnMemos_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("afterDelete");
    QTest::addColumn<QStringList>("afterTransfer");
    // Bob deletes b1 and a1 but only b1 is his, so ann's a1 stays, and the later transfer leaves
    // it with her too. The administrator's delete takes both, so just b2 is left to transfer.
    QTest::newRow("user") << false << QStringList{u"b2:bob"_qs, u"a1:ann"_qs}
                          << QStringList{u"b2:carl"_qs, u"a1:ann"_qs};
    QTest::newRow("administrator") << true << QStringList{u"b2:bob"_qs} << QStringList{u"b2:carl"_qs};
}

void TestMemoList::deleteAndTransferOwnMemos()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, afterDelete);
    QFETCH(QStringList, afterTransfer);
    EmbeddedCommon db;
    const int own = SaveMemo(db, u"bob"_qs, u"b1"_qs);
    const int kept = SaveMemo(db, u"bob"_qs, u"b2"_qs);
    const int foreign = SaveMemo(db, u"ann"_qs, u"a1"_qs);
    QVariantList values;
    // The last key is not a number. Pasted into the statement it would make the condition true for
    // every row; that b2 survives the delete shows that it was dropped.
    const QStringList keys{QString::number(own), QString::number(foreign), u"1) or (1=1"_qs};
    db.Run(MemoListRules::DeleteSql(keys, u"bob"_qs, admin, values), values);
    QCOMPARE(Owners(db), afterDelete);
    // The same list receives the values of the next statement, so it is emptied first; leftovers
    // would not match that statement's placeholders.
    values.clear();
    // After the keys come the new owner, carl, and then the acting user, bob, whose ownership
    // limits the change unless admin is set.
    db.Run(MemoListRules::TransferSql({QString::number(kept), QString::number(foreign)}, u"carl"_qs, u"bob"_qs, admin,
                                      values),
           values);
    QCOMPARE(Owners(db), afterTransfer);
    values.clear();
    // With no numeric key left the builder returns an empty string, so there is no statement to
    // run rather than one without a limit.
    QVERIFY(MemoListRules::DeleteSql({u"x"_qs}, u"bob"_qs, admin, values).isEmpty());
}

namespace {
// The captions of the grid's shown columns, left to right.
QStringList ShownCaptions(const QTableView &grid)
{
    QStringList captions;
    // Goes through the shown columns only and takes their captions from the model, so a comparison
    // covers hiding, order and caption at once.
    for (const int column : ShownGridColumns(grid))
        captions << grid.model()->headerData(column, Qt::Horizontal).toString();
    return captions;
}
} // namespace

void TestMemoList::window()
{
    EmbeddedCommon db;
    const qint64 contact = InsertContact(db, u"张三"_qs);
    for (int i = 0; i < 3; ++i)
        SaveMemo(db, u"bob"_qs, u"m%1"_qs.arg(i));
    // Linked to the contact through its id, so this is the one memo that the search for 张 can
    // find.
    MemoRecord linked = MemoRecords::NewMemo(u"bob"_qs, 1, QString::number(contact), QDate(2026, 12, 16));
    linked.title = linked.text = u"linked"_qs;
    MemoRecords::Save(*db.common, linked);
    SaveMemo(db, u"ann"_qs, u"a"_qs);
    QuietMemoList list(db.common->ListSessionFor(), *db.common);
    list.show();
    // Bob's three plain memos and the linked one; ann's memo is left out by the default user
    // filter.
    QCOMPARE(list.Model()->rowCount(), 4);
    // The field 周期具体值 is found by its name in the record, while its header shows 指定日.
    QCOMPARE(list.Model()->headerData(list.Model()->record().indexOf(u"周期具体值"_qs), Qt::Horizontal).toString(),
             u"指定日"_qs);
    QVERIFY(list.Grid()->isColumnHidden(list.Model()->record().indexOf(u"LinkManIds"_qs)));
    const QStringList listed{u"提醒标题"_qs, u"提醒内容"_qs, u"起始日期"_qs, u"结束日期"_qs, u"指定日"_qs,
                             u"到点提醒"_qs, u"提醒时间"_qs, u"所属用户"_qs};
    QCOMPARE(ShownCaptions(*list.Grid()), listed);
    ExerciseGrid(*list.Grid(), {3, false, [&list] { list.LoadRecords(); }});
    // The preset name 张 is only part of the contact's name 张三, so this also covers a partial
    // match.
    list.SearchByNameClick();
    QCOMPARE(list.Model()->rowCount(), 1);
    // The order holds across loads.
    QCOMPARE(ShownCaptions(*list.Grid()), listed);
    QVERIFY(list.informed.isEmpty());
}

// 按姓名查询 sends the typed name as a bound value, never inside the SQL text.
void TestMemoList::nameSearchBindsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::newRow("Chinese") << u"张"_qs << 1;
    // A quote inside the SQL text would end the string literal early; as a bound value it is an
    // ordinary character.
    QTest::newRow("a quote") << u"O'Neil"_qs << 1;
    QTest::newRow("nobody") << u"李四"_qs << 0;
}

void TestMemoList::nameSearchBindsTheName()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    EmbeddedCommon db;
    const qint64 zhang = InsertContact(db, u"张三"_qs);
    const qint64 oneil = InsertContact(db, u"O'Neil"_qs);
    for (qint64 contact : {zhang, oneil}) {
        MemoRecord linked = MemoRecords::NewMemo(u"bob"_qs, 1, QString::number(contact), QDate(2026, 12, 16));
        linked.title = linked.text = u"linked"_qs;
        MemoRecords::Save(*db.common, linked);
    }
    SaveMemo(db, u"bob"_qs, u"plain"_qs);
    QuietMemoList list(db.common->ListSessionFor(), *db.common);
    list.name = name;
    list.SearchByNameClick();
    // Checked first because an empty condition would pass the next check without any search having
    // been set.
    QVERIFY(!list.Filters().search.isEmpty());
    QVERIFY(!list.Filters().search.contains(name));
    QCOMPARE(list.Model()->rowCount(), rows);
    // The window is not shown in this test, so isVisible would be false; isVisibleTo asks whether
    // the label would show along with its window.
    QVERIFY(list.SearchResultLabel()->isVisibleTo(&list));
    // A search set otherwise drops the bound name.
    list.Filters().search = u"提醒标题='plain'"_qs;
    list.LoadRecords();
    QCOMPARE(list.Model()->rowCount(), 1);
    // Refreshing drops the search as well: both linked memos and the plain one are back, three
    // rows in all.
    list.RefreshClick();
    QCOMPARE(list.Model()->rowCount(), 3);
    QVERIFY(list.informed.isEmpty());
}

// 修改备忘 opens another user's memo for the administrator; anyone else loads only his own.
void TestMemoList::administratorOpensAnyMemo_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("user") << false;
}

void TestMemoList::administratorOpensAnyMemo()
{
    QFETCH(bool, admin);
    EmbeddedCommon db;
    db.common->IsAdmin = admin;
    SaveMemo(db, u"bob"_qs, u"mine"_qs);
    const int foreign = SaveMemo(db, u"ann"_qs, u"安的备忘"_qs);
    MemoRecord loaded;
    // The acting user is not ann, so Load must return true exactly when admin is set.
    QCOMPARE(MemoRecords::Load(*db.common, foreign, loaded), admin);
    if (!admin)
        return;
    QCOMPARE(loaded.userId, u"ann"_qs);
    QuietMemoList list(db.common->ListSessionFor(), *db.common);
    // Without this the list keeps to the user's own memos and the foreign one would have no row to
    // select.
    list.Filters().user.clear();
    list.LoadRecords();
    QCOMPARE(list.Model()->rowCount(), 2);
    // The row order is not assumed: with two rows, the foreign memo is in row 0 or else in row 1.
    const int row = list.Model()->record(0).value(u"编号"_qs).toInt() == foreign ? 0 : 1;
    list.Grid()->setCurrentIndex(list.Model()->index(row, 1));
    QString opened;
    // Queued before EditClick because the modal editor blocks that call; the timer fires inside
    // the dialog's event loop, reads the title, changes it and accepts.
    QTimer::singleShot(0, [&opened] {
        if (auto *editor = qobject_cast<TCalendarEditForm *>(QApplication::activeModalWidget())) {
            opened = editor->TitleEdit->text();
            editor->TitleEdit->setText(u"改过"_qs);
            editor->accept();
        }
    });
    list.EditClick();
    // Lets the timer run here if no dialog did, while the variable it refers to still exists;
    // opened then stays empty and the comparison fails.
    QCoreApplication::processEvents();
    QCOMPARE(opened, u"安的备忘"_qs);
    // The administrator's save changes the title but leaves ann as the owner.
    QCOMPARE(db.Column(u"select 提醒标题 || ':' || UserId from Remind where 编号=%1"_qs.arg(foreign)),
             QStringList{u"改过:ann"_qs});
    QVERIFY(list.informed.isEmpty());
}

// The test class is declared in a .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestMemoList)
#include "tst_memolist.moc"
