// The call log window on the embedded database: its captions and texts, who may play which
// recording, the filters and the user choice, deleting sorted rows, the export, the grid driven
// as a user does, and a recording fetched from a line PC on loopback and played; a log of several
// pages read a page at a time, listed, sorted, filtered, opened, played, deleted and exported.

#include "TftpTestServer.h"

#include "contacts/ContactDetailPanel.h"
#include "core/CommonCtiReplies.h"
#include "core/SqlPageModel.h"
#include "core/WindowOpeners.h"
#include "telephony/CallLogForm.h"
#include "telephony/CallLogInfoForm.h"
#include "telephony/CallLogRules.h"
#include "telephony/CallInInfoForm.h"
#include "telephony/CallWindows.h"
#include "telephony/CtiClient.h"
#include "telephony/RecordingPlayback.h"
#include "telephony/CallLogColumns.h"
#include "tests/contacts/ContactTestDatabase.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"
#include "tests/core/XlsxMembers.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The zero-padded form makes the order of the texts the order of the times, so the column can be
// compared and sorted as text. The argument counts back from now: 0 is today, 40 is forty days
// ago.
QString CallTime(int daysAgo)
{
    return QDateTime::currentDateTime().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Users admin, bob (who sees amy's calls), amy and carl; four calls.
struct CallLogFixture
{
    ContactTestDatabase db{true};

    // Users and calls go in before the login, and the tests build their windows after it, so a
    // window finds the complete log when it first loads. The administrator's own row is not
    // inserted here, and none of the four calls is his.
    explicit CallLogFixture(const QString &user)
    {
        // CallLogUserId is what lets bob see amy's call A2 next to his own two.
        db.Run("insert into userInfo (UserId, UserName, CallLogUserId) values ('bob', '鲍勃', 'amy')");
        db.Run("insert into userInfo (UserId, UserName) values ('amy', '艾米')");
        db.Run("insert into userInfo (UserId, UserName) values ('carl', '卡尔')");
        // A recording with ShowRec off: the administrator may play it, bob may not, although the
        // call is his. The apostrophe in the company breaks any filter that pastes the name into
        // SQL unescaped.
        AddCall("A1", "bob", "13800000001", 1, 1, CallTime(0), "D:\\rec\\a1.wav", QStringLiteral("O'Neil公司"), false);
        AddCall("A2", "amy", "057100000002", 2, 0, CallTime(12), "", QStringLiteral("东方公司"), false);
        // The same number as A1, so a filter by number must find both, and the oldest start, so it
        // comes last in the log's own order. ShowRec is on, so bob may play this one.
        AddCall("A3", "bob", "13800000001", 1, 2, CallTime(40), "rec/a3.wav", QStringLiteral("东方公司"), true);
        // A company of two blanks has to count as no company at all. The call belongs to carl,
        // whom bob does not see.
        AddCall("A4", "carl", "0101", 2, 1, CallTime(0), "x.wav", QStringLiteral("  "), true);
        db.LogIn(user);
    }
    // The length (5) and the customer's name are the same for every call added here. The values
    // are bound, not written into the statement, so the quoted company arrives unchanged.
    void AddCall(const char *id, const char *user, const char *number, int type, int state, const QString &start,
                 const QString &recFile, const QString &company, bool showRec)
    {
        db.Common().ExecSql(QStringLiteral("insert into CallLog (ID, UserId, CallId, CallType, State, StartTime, TimeLen, "
                                           "RecFile, Name, CorpName, ShowRec) values (?, ?, ?, ?, ?, ?, 5, ?, '张三', ?, ?)"),
                            {QString::fromLatin1(id), QString::fromLatin1(user), QString::fromLatin1(number), type, state,
                             start, recFile, company, showRec});
    }
};

// The window with its dialogs replaced: what it would tell or ask the user lands in a list and the
// file choice comes from a field, so no test stops at a modal box.
class CallLogUnderTest : public TCallLogFrm
{
public:
    using TCallLogFrm::TCallLogFrm;
    // Notices and questions share this list in the order they came. A test that checks a second
    // action clears it first.
    QStringList messages;
    // Set without an extension; the tests read the result from this name with .xlsx added.
    QString exportFile;

protected:
    void Inform(const QString &text) override { messages << text; }
    // Every question is answered with yes, so a deletion goes ahead as soon as it is asked for.
    bool Confirm(const QString &question) override
    {
        messages << question;
        return true;
    }
    QString ChooseExportFile() override { return exportFile; }
};

// The call-log ids of the list in the grid's order.
QStringList ListedIds(const TCallLogFrm &window)
{
    // A grid row is an index into Columns(), while record() wants a row of Model(); SourceRow
    // translates between them. As this walks every row, a log of several pages is read to its end,
    // so it must not run before a check of PagesRead().
    QStringList ids;
    for (int row = 0; row < window.Columns().rowCount(); ++row)
        ids << window.Model()->record(window.Columns().SourceRow(window.Columns().index(row, 0))).value("ID").toString();
    return ids;
}

// The texts of one grid column by id.
QMap<QString, QString> ColumnById(const TCallLogFrm &window, const QString &field)
{
    // Takes the displayed data and not the record's value, so codes come back as the texts a user
    // sees, such as 呼入 for type 1.
    QMap<QString, QString> texts;
    const QStringList ids = ListedIds(window);
    const int column = window.Columns().ColumnOf(field);
    for (int row = 0; row < ids.size(); ++row)
        texts.insert(ids.at(row), window.Columns().index(row, column).data().toString());
    return texts;
}

// Makes the call's row current, which is what the filters, playback and the record dialog work
// from. An id that is not listed gives row -1 and fails the test; QVERIFY then leaves this helper,
// not the calling test.
void SelectCall(TCallLogFrm &window, const QString &id)
{
    const int row = int(ListedIds(window).indexOf(id));
    QVERIFY(row >= 0);
    window.Grid()->setCurrentIndex(window.Columns().index(row, 0));
}

// Choosing the entry reloads the list. For the administrator the first entry stands for all users;
// bob's choice starts with people, so the check on the text would fail for him.
void ShowAllUsers(TCallLogFrm &window)
{
    window.UserChoice()->setCurrentIndex(0);
    QCOMPARE(window.UserChoice()->currentText(), QStringLiteral("所有用户"));
}


// Calls of more pages than one, each value made from its number, so that the expected lists
// come from the numbers and not from the database. Every fifth is bob's, every tenth today's.
struct GeneratedCall
{
    QString id;
    QString userId;
    QString number;
    int type = 0;
    int state = 0;
    QString start;
    int timeLen = 0;
    QString recFile;
    // A QVariant and not a text, so that a call without a note can hold a real null, which sorts
    // apart from texts.
    QVariant note;
    QString name;
    QString company;
    bool showRec = false;
};

// The small divisors give many equal values, so sorting meets ties in most columns. Number 257
// becomes C0257 of admin with number 13800000035, type 2, state 1, 42 days ago at 03:03, length
// 13, file r2.wav, note 备注4, 客户10 and 公司5.
GeneratedCall GeneratedCallOf(int i)
{
    GeneratedCall call;
    // Padded to four digits so that the ids sort as texts in the order of their numbers, which the
    // tie rule relies on. This holds up to 9999.
    call.id = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
    // Multiples of ten are multiples of five too, so all of today's calls are bob's.
    call.userId = i % 5 == 0 ? QStringLiteral("bob") : QStringLiteral("admin");
    call.number = QStringLiteral("138%1").arg(i % 37, 8, 10, QLatin1Char('0'));
    call.type = 1 + i % 2;
    call.state = i % 4;
    // Calls not of today fall 40 to 42 days back, well away from today's.
    const QDate day = i % 10 == 0 ? QDate::currentDate() : QDate::currentDate().addDays(-40 - i % 3);
    // The minute of the day runs from 0 to 249 (00:00 to 04:09) in scattered order, so the ids do
    // not follow the time. Calls 250 apart get the same minute: numbers 0 and 250 both start today
    // at 00:00 and test the tie by id.
    call.start = QDateTime(day, QTime(0, 0)).addSecs(qint64(i * 7919 % 250) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    call.timeLen = i * 31 % 97;
    // One call in seven has no recording: numbers 3, 10, 17 and so on.
    call.recFile = i % 7 == 3 ? QString() : QStringLiteral("D:\\rec\\r%1.wav").arg(i % 17);
    // Every fourth note is null, the others are text, so sorting by this column has to place
    // nulls.
    call.note = i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i % 11));
    call.name = QStringLiteral("客户%1").arg(i % 13);
    call.company = i % 6 == 0 ? QString() : QStringLiteral("公司%1").arg(i % 9);
    call.showRec = i % 2 == 1;
    return call;
}

// The names ManyCallsFixture stores for its two users. The user column is sorted by the name shown
// and not by the id, so the expected order needs them here as well.
const QMap<QString, QString> GeneratedUserNames{{QStringLiteral("admin"), QStringLiteral("管理员甲")},
                                               {QStringLiteral("bob"), QStringLiteral("鲍勃")}};

// What the administrator's grid sorts a call by in the field's column.
QVariant SortValue(const GeneratedCall &call, const QString &field)
{
    // Type and state are compared by their codes, not by the texts the grid shows for them.
    if (field == QLatin1String("Name")) return call.name;
    if (field == QLatin1String("CorpName")) return call.company;
    if (field == QLatin1String("CallId")) return call.number;
    if (field == QLatin1String("CallType")) return call.type;
    if (field == QLatin1String("State")) return call.state;
    if (field == QLatin1String("StartTime")) return call.start;
    if (field == QLatin1String("TimeLen")) return call.timeLen;
    if (field == QLatin1String("NT")) return call.note;
    // Calls without a recording come first in ascending order. ShowRec plays no part because the
    // administrator may play every recording there is.
    if (field == QLatin1String("Recored")) return call.recFile.isEmpty() ? -1 : 0;
    // Compared by the stored path. All generated files lie in one folder, so ordering by the shown
    // file name gives the same result.
    if (field == QLatin1String("RecFile")) return call.recFile;
    // The remaining column is UserName; a misspelt field name would end up here too.
    return GeneratedUserNames.value(call.userId);
}

// The database's order: nulls first, numbers by value, texts by character.
bool SortsBefore(const QVariant &a, const QVariant &b)
{
    // A null comes before any value, and two nulls are equal, since neither sorts before the
    // other.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    // The type of the first value decides for both, which works because both come from the same
    // field. As numbers 9 comes before 10; as texts r10.wav comes before r2.wav.
    if (a.typeId() == QMetaType::Int)
        return a.toInt() < b.toInt();
    return a.toString() < b.toString();
}

// The ids of the calls in the order of the field (empty: the log's own, newest first), ties by id.
QStringList ExpectedIds(QList<GeneratedCall> calls, const QString &field, Qt::SortOrder order)
{
    // Works on its own copy of the list, so the caller's calls stay in the order of their numbers.
    std::sort(calls.begin(), calls.end(), [&](const GeneratedCall &a, const GeneratedCall &b) {
        const QVariant x = field.isEmpty() ? QVariant(a.start) : SortValue(a, field);
        const QVariant y = field.isEmpty() ? QVariant(b.start) : SortValue(b, field);
        // Without a field the order passed in is ignored: the log's own order is newest first.
        const bool descending = field.isEmpty() || order == Qt::DescendingOrder;
        // Descending swaps the two values instead of reversing the finished list, so ties still
        // run by ascending id. By type descending the list is C0001, C0003 and so on, then C0000,
        // C0002.
        if (SortsBefore(x, y) || SortsBefore(y, x))
            return descending ? SortsBefore(y, x) : SortsBefore(x, y);
        // Ids are unique, so this leaves no two calls equal and the result does not depend on how
        // std::sort treats equals.
        return a.id < b.id;
    });
    QStringList ids;
    for (const GeneratedCall &call : std::as_const(calls))
        ids << call.id;
    return ids;
}

// The expected list after a filter: the calls that pass the test, in the log's own order. The sort
// order given below has no effect, since the field is empty.
QStringList IdsOf(const QList<GeneratedCall> &calls, const std::function<bool(const GeneratedCall &)> &listed)
{
    QList<GeneratedCall> kept;
    for (const GeneratedCall &call : calls) {
        if (listed(call))
            kept << call;
    }
    return ExpectedIds(kept, QString(), Qt::DescendingOrder);
}

// The administrator and bob with the generated calls.
struct ManyCallsFixture
{
    ContactTestDatabase db{true};
    // The call with number i stands at index i; Call() depends on that, so this list must not be
    // sorted or shortened.
    QList<GeneratedCall> calls;

    explicit ManyCallsFixture(int count)
    {
        db.Run("insert into userInfo (UserId, UserName) values ('bob', '鲍勃')");
        // Gives the administrator the name that GeneratedUserNames expects in the user column.
        db.Run("update userInfo set UserName='管理员甲' where UserId='admin'");
        QSqlDatabase connection = db.Common().Database();
        // One transaction for all inserts; otherwise SQLite would commit every row by itself,
        // which is slow for up to 1000 calls.
        connection.transaction();
        for (int i = 0; i < count; ++i) {
            const GeneratedCall call = GeneratedCallOf(i);
            db.Common().ExecSql(QStringLiteral("insert into CallLog (ID, UserId, CallId, CallType, State, StartTime, TimeLen, "
                                               "RecFile, NT, Name, CorpName, ShowRec) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {call.id, call.userId, call.number, call.type, call.state, call.start, call.timeLen,
                                 call.recFile, call.note, call.name, call.company, call.showRec});
            calls << call;
        }
        connection.commit();
        db.LogIn(QStringLiteral("admin"));
    }
    // Turns the id back into the index: "C0257" gives "0257", read as decimal 257. It is meant for
    // ids of this fixture, and the reference is good as long as the fixture lives.
    const GeneratedCall &Call(const QString &id) const { return calls.at(id.mid(1).toInt()); }
};

// A click on the title of the field's column, as a user sorts.
void ClickTitle(TCallLogFrm &window, const QString &field)
{
    // The window must be shown and laid out for the click to land. The first click on a title
    // sorts ascending, the second descending.
    QHeaderView *header = window.Grid()->horizontalHeader();
    const int column = window.Columns().ColumnOf(field);
    QVERIFY(column >= 0);
    // A column outside the visible part would put the click beside the header, so it is scrolled
    // into view before its position is taken.
    window.Grid()->scrollTo(window.Columns().index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    // The header is a scroll area that receives its mouse events on its viewport, so the click
    // goes there.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Opens the paging side of the window's model to the tests: the pages read so far and the SQL of a
// page and of the count. The cast is not checked, so the model must be a SqlPageModel.
SqlPageModel &Pages(const TCallLogFrm &window)
{
    return *qobject_cast<SqlPageModel *>(window.Model());
}

} // namespace

// Qt Test calls each private slot as a test and takes the rows of a table-driven one from the slot
// of the same name ending in _data. The tests that need a log build their own fixture and window,
// so none depends on what another left behind.
class tst_calllog : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("recFile");
        QTest::addColumn<bool>("showRec");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<QString>("fileName");
        // The file names are given with both kinds of separator, since stored paths may use
        // backslashes or slashes.
        QTest::newRow("administrator") << "D:\\rec\\a.wav" << false << true << true << "a.wav";
        QTest::newRow("shown to users") << "rec/b.wav" << true << false << true << "b.wav";
        QTest::newRow("kept from users") << "c.wav" << false << false << false << "c.wav";
        // Without a file nothing is playable, even with both permissions given.
        QTest::newRow("not recorded") << "" << true << true << false << "";
    }
    void rules()
    {
        QFETCH(QString, recFile);
        QFETCH(bool, showRec);
        QFETCH(bool, isAdmin);
        QFETCH(bool, playable);
        QFETCH(QString, fileName);
        QCOMPARE(CallLogRules::IsPlayable(recFile, showRec, isAdmin), playable);
        QCOMPARE(CallLogRules::RecordingFileName(recFile), fileName);
    }

    // A call id becomes the name of a file in the cache folder, so an id that could lead out of
    // that folder must be refused.
    void callIdsAsFileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("safe");
        QTest::newRow("server id") << "0123456789ABCDEF0123456789abcdef" << true;
        QTest::newRow("parent folder") << "..\\..\\evil" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("blank") << "A 1" << false;
        // Full-width digits count as digits in Unicode, so a test such as QChar::isDigit would let
        // them through.
        QTest::newRow("wide digits") << QStringLiteral("１２３") << false;
        QTest::newRow("empty") << "" << false;
    }
    void callIdsAsFileNames()
    {
        QFETCH(QString, id);
        QFETCH(bool, safe);
        QCOMPARE(CallLogRules::IsSafeCallLogId(id), safe);
        // A path is given exactly for the ids that pass the check; the others yield an empty
        // optional.
        QCOMPARE(CallLogRules::RecordingCachePath(QStringLiteral("/t"), id).has_value(), safe);
    }

    void gridShowsTextsAndWhoMayPlay_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("recorded"); // A1..A4, "" for a row not listed
        QTest::newRow("administrator") << "admin" << QStringList{"已录音", "未录音", "已录音", "已录音"};
        // A1 does have a recording, but bob is shown 未录音 because ShowRec is off. A4 is not in his
        // list, and the map's default for a missing id matches the empty text.
        QTest::newRow("user") << "bob" << QStringList{"未录音", "未录音", "已录音", ""};
    }
    void gridShowsTextsAndWhoMayPlay()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, recorded);
        CallLogFixture f(user);
        CallLogUnderTest window(f.db.Common(), nullptr);
        if (user == QLatin1String("admin"))
            ShowAllUsers(window);
        QStringList captions;
        const QHeaderView *header = window.Grid()->horizontalHeader();
        // Walks the columns from left to right as they appear and maps each place to its model
        // column, so the comparison covers the order as well as the captions.
        for (int visual = 0; visual < header->count(); ++visual)
            captions << window.Columns().headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"客户姓名", "单位", "电话号码", "呼叫类型", "状态", "呼叫时间", "通话时长", "备注",
                                        "已录音", "录音文件名", "所属用户"}));
        const QMap<QString, QString> shown = ColumnById(window, QStringLiteral("Recored"));
        const QStringList ids{"A1", "A2", "A3", "A4"};
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(shown.value(ids.at(i)), recorded.at(i));
        QCOMPARE(ColumnById(window, QStringLiteral("CallType")).value("A1"), QStringLiteral("呼入"));
        QCOMPARE(ColumnById(window, QStringLiteral("State")).value("A3"), QStringLiteral("拒接"));
        QCOMPARE(ColumnById(window, QStringLiteral("RecFile")).value("A1"), QStringLiteral("a1.wav"));
        QCOMPARE(ColumnById(window, QStringLiteral("UserName")).value("A2"), QStringLiteral("艾米"));
        // Newest first.
        QCOMPARE(ListedIds(window).last(), QStringLiteral("A3"));

        // The record dialog offers the recording by the same rule.
        SelectCall(window, QStringLiteral("A1"));
        // The dialog is built from the record of the selected row, A1, the one call on which the
        // administrator and bob differ.
        TCallLogInfoFrm info(f.db.Common(), window.CurrentRecord());
        QCOMPARE(info.Button2->isEnabled(), recorded.first() == QStringLiteral("已录音"));
        window.Button1->trigger();
        if (recorded.first() == QStringLiteral("未录音"))
            QCOMPARE(window.messages, QStringList{"该条记录无录音"});
        // For the administrator the trigger may have started fetching the recording, so it is
        // stopped before the window goes.
        window.Playback().Cancel();
    }

    // The steps are small commands run in order: "all", "user:" with a name, "row:" with an id to
    // select, and "company", "number", "today" and "refresh" for the window's own actions.
    void filters_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all users") << "admin" << QStringList{"all"} << QStringList{"A1", "A4", "A2", "A3"} << QStringList{};
        // The window opens on the administrator's own calls, and he has none.
        QTest::newRow("own calls at first") << "admin" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("a user") << "admin" << QStringList{"user:艾米"} << QStringList{"A2"} << QStringList{};
        QTest::newRow("same company, quoted") << "admin" << QStringList{"all", "row:A1", "company"} << QStringList{"A1"}
                                              << QStringList{};
        QTest::newRow("same number") << "admin" << QStringList{"all", "row:A1", "number"} << QStringList{"A1", "A3"}
                                     << QStringList{};
        // The filter is refused with a message and the list stays as it was.
        QTest::newRow("blank company") << "admin" << QStringList{"all", "row:A4", "company"}
                                       << QStringList{"A1", "A4", "A2", "A3"} << QStringList{"选中的记录无单位信息"};
        QTest::newRow("today") << "admin" << QStringList{"all", "today"} << QStringList{"A1", "A4"} << QStringList{};
        // Refresh drops the period but keeps the user: A2 is twelve days old and would be missing
        // if "today" still applied.
        QTest::newRow("refresh keeps the user") << "admin" << QStringList{"user:艾米", "today", "refresh"}
                                                << QStringList{"A2"} << QStringList{};
        QTest::newRow("visible users") << "bob" << QStringList{} << QStringList{"A1", "A2", "A3"} << QStringList{};
        QTest::newRow("user picks another") << "bob" << QStringList{"user:艾米"} << QStringList{"A2"} << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, messages);
        CallLogFixture f(user);
        CallLogUnderTest window(f.db.Common(), nullptr);
        for (const QString &step : steps) {
            if (step == QLatin1String("all"))
                ShowAllUsers(window);
            else if (step.startsWith(QLatin1String("user:")))
                window.UserChoice()->setCurrentText(step.mid(5));
            else if (step.startsWith(QLatin1String("row:")))
                SelectCall(window, step.mid(4));
            else if (step == QLatin1String("company"))
                window.N9Click();
            else if (step == QLatin1String("number"))
                window.N16Click();
            else if (step == QLatin1String("today"))
                window.QuickFilterClick(QuickPeriod::Today);
            else if (step == QLatin1String("refresh"))
                window.RefreshClick();
        }
        QCOMPARE(ListedIds(window), listed);
        QCOMPARE(window.messages, messages);
        QCOMPARE(window.CountLabel()->text(), CountLabelText(int(listed.size())));
    }

    // Bob's choice holds two people, himself and amy, and opens on himself. Deleting and exporting
    // are hidden from him at first.
    void userRights()
    {
        CallLogFixture f(QStringLiteral("bob"));
        CallLogUnderTest window(f.db.Common(), nullptr);
        QCOMPARE(window.UserChoice()->count(), 2);
        QCOMPARE(window.UserChoice()->currentText(), QStringLiteral("鲍勃"));
        QVERIFY(!window.DeleteAction()->isVisible());
        QVERIFY(!window.ExportAction()->isVisible());
        // Set before the second window is constructed, so that window is the one that shows
        // whether the right is respected.
        f.db.Common().CanDeleteLogs = true;
        CallLogUnderTest allowed(f.db.Common(), nullptr);
        QVERIFY(allowed.DeleteAction()->isVisible());
    }

    // By number the rows are A4 (0101), A2 (0571...), then A1 and A3. In the log's own order the
    // last two rows are A2 and A3, so a deletion that took grid rows for unsorted ones would
    // remove the wrong calls.
    void deletesTheSelectedRowsOfASortedGrid()
    {
        CallLogFixture f(QStringLiteral("admin"));
        CallLogUnderTest window(f.db.Common(), nullptr);
        ShowAllUsers(window);
        window.Grid()->sortByColumn(window.Columns().ColumnOf(QStringLiteral("CallId")), Qt::AscendingOrder);
        QCOMPARE(ListedIds(window).first(), QStringLiteral("A4"));
        SelectCall(window, QStringLiteral("A1"));
        // Adds A3 to the selection without clearing A1, which SelectCall has just selected.
        window.Grid()->selectionModel()->select(window.Columns().index(int(ListedIds(window).indexOf("A3")), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.dxBarButton1Click();
        QCOMPARE(window.messages, QStringList{"是否确定要删除已经选中的2条记录？"});
        // Checks which calls survived; the total below shows that the others are gone.
        QCOMPARE(f.db.Scalar(QStringLiteral("select count(*) from CallLog where ID in ('A2', 'A4')")).toInt(), 2);
        QCOMPARE(f.db.Scalar(QStringLiteral("select count(*) from CallLog")).toInt(), 2);
        QCOMPARE(window.Model()->rowCount(), 2);
    }

    void exportsTheGridAsShown()
    {
        CallLogFixture f(QStringLiteral("admin"));
        QTemporaryDir folder;
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.exportFile = folder.filePath(QStringLiteral("calls"));
        // The administrator's own list is empty at this point, so the export is refused with a
        // message.
        window.N3Click();
        QCOMPARE(window.messages, QStringList{"号码列表为空，无法导出"});
        window.messages.clear();
        ShowAllUsers(window);
        window.N3Click();
        QCOMPARE(window.messages, QStringList{"导出完成"});
        const QString sheet = QString::fromUtf8(ReadXlsxMember(window.exportFile + QStringLiteral(".xlsx"), "xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet.isEmpty());
        const QString strings = QString::fromUtf8(ReadXlsxMember(window.exportFile + QStringLiteral(".xlsx"), "xl/sharedStrings.xml"));
        // Neil公司 is searched for without the O and the apostrophe, so the check holds whether or
        // not the XML escapes the apostrophe.
        for (const char *text : {"客户姓名", "已录音", "未录音", "呼入", "a1.wav", "Neil公司"})
            QVERIFY2(strings.contains(QString::fromUtf8(text)), text);
        // The names of the fields must not reach the user's sheet, neither as captions nor as
        // hidden columns.
        for (const char *raw : {"Recored", "RecFile", "ShowRec", "UserId"})
            QVERIFY2(!strings.contains(QString::fromUtf8(raw)), raw);
    }

    // A grid of three pages sorted by a click on each title, both ways: every call in the
    // column's order, the count read once.
    void pagesListEveryCallInEachOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("clicks");
        // Eleven columns, two rows each: one click for ascending, two for descending.
        for (const char *field : {"Name", "CorpName", "CallId", "CallType", "State", "StartTime", "TimeLen", "NT",
                                  "Recored", "RecFile", "UserName"}) {
            QTest::addRow("%s ascending", field) << QString::fromLatin1(field) << 1;
            QTest::addRow("%s descending", field) << QString::fromLatin1(field) << 2;
        }
    }
    void pagesListEveryCallInEachOrder()
    {
        QFETCH(QString, field);
        QFETCH(int, clicks);
        ManyCallsFixture f(300);
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.resize(1000, 600);
        // Shown because the sorting is done by real mouse clicks on the header.
        window.show();
        ShowAllUsers(window);
        // The list must be right before the first click, or a wrong order afterwards could not be
        // blamed on the sorting.
        QCOMPARE(ListedIds(window), ExpectedIds(f.calls, QString(), Qt::DescendingOrder));
        for (int click = 0; click < clicks; ++click)
            ClickTitle(window, field);
        const Qt::SortOrder order = clicks == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
        QCOMPARE(window.Grid()->horizontalHeader()->sortIndicatorOrder(), order);
        QCOMPARE(ListedIds(window), ExpectedIds(f.calls, field, order));
        QCOMPARE(window.CountLabel()->text(), CountLabelText(300));
        QCOMPARE(window.messages, QStringList());
        // A reload keeps the order the user chose.
        window.RefreshClick();
        QCOMPARE(ListedIds(window), ExpectedIds(f.calls, field, order));
    }

    // Opened on a long log, the window reads one page and the count; the end of the list is
    // one more page away.
    void opensOnOnePageAndScrollsToTheEnd()
    {
        ManyCallsFixture f(1000);
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.resize(1000, 600);
        window.show();
        ShowAllUsers(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The model reports all rows from the count, although it has read one page of them so far.
        QCOMPARE(window.Model()->rowCount(), 1000);
        QCOMPARE(window.CountLabel()->text(), CountLabelText(1000));
        QCOMPARE(Pages(window).PagesRead(), 1);
        window.Grid()->scrollToBottom();
        // Lets the event loop run, so the view paints its new position and asks for the rows it
        // shows.
        QTest::qWait(50);
        // The first page, the last, and one more in case the visible rows straddle two pages.
        // Reading through everything in between would take more than that.
        QVERIFY2(Pages(window).PagesRead() <= 3, qPrintable(QString::number(Pages(window).PagesRead())));
        const QStringList expected = ExpectedIds(f.calls, QString(), Qt::DescendingOrder);
        const int last = window.Columns().rowCount() - 1;
        QCOMPARE(window.Model()->record(window.Columns().SourceRow(window.Columns().index(last, 0))).value("ID").toString(),
                 expected.last());
    }

    // The first page of the users shown is read along the time from the newest call on, not
    // sorted from all their calls or from the calls of one time; the count reads the owner alone.
    void readsAlongTheIndexes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("allUsers");
        QTest::newRow("administrator, own and shared calls") << "admin" << false;
        QTest::newRow("administrator, all users") << "admin" << true;
        QTest::newRow("user with another's calls") << "bob" << false;
    }
    void readsAlongTheIndexes()
    {
        QFETCH(QString, user);
        QFETCH(bool, allUsers);
        CallLogFixture f(user);
        CallLogUnderTest window(f.db.Common(), nullptr);
        if (allUsers)
            ShowAllUsers(window);
        // SQLite's plan for the first page; it names a TEMP B-TREE when rows must be sorted
        // separately instead of being read in index order. The plan is examined and not the time,
        // so four calls are enough.
        const QString page = f.db.QueryPlan(Pages(window).PageSql(0));
        // Nothing sorted, not even the calls of one time.
        QVERIFY2(!page.contains(QStringLiteral("TEMP B-TREE")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("ix_CallLog_StartTimeDesc_ID")), qPrintable(page));
        const QString count = f.db.QueryPlan(Pages(window).CountSql());
        // The opening bracket matters: SQLite prints one when it searches the index by a
        // condition, and none when it scans the whole index. For all users there is no owner to
        // search by, so the count is not checked there.
        QVERIFY2(allUsers || count.contains(QStringLiteral("COVERING INDEX ix_CallLog_UserId (")), qPrintable(count));
    }

    void filtersWhilePaging_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("same number") << "number";
        QTest::newRow("same company") << "company";
        QTest::newRow("today") << "today";
        QTest::newRow("a user") << "user";
    }
    void filtersWhilePaging()
    {
        QFETCH(QString, step);
        ManyCallsFixture f(300);
        CallLogUnderTest window(f.db.Common(), nullptr);
        ShowAllUsers(window);
        // A row of the third page.
        const GeneratedCall &picked = f.Call(QStringLiteral("C0257"));
        // Selecting the row reads the list down to it. The number and company filters take their
        // value from this row; the other two do not depend on it.
        SelectCall(window, picked.id);
        QStringList expected;
        if (step == QLatin1String("number")) {
            window.N16Click();
            // Eight of the 300 calls share the number 13800000035: numbers 35, 72 and so on up to
            // 294.
            expected = IdsOf(f.calls, [&](const GeneratedCall &call) { return call.number == picked.number; });
        } else if (step == QLatin1String("company")) {
            window.N9Click();
            expected = IdsOf(f.calls, [&](const GeneratedCall &call) { return call.company == picked.company; });
        } else if (step == QLatin1String("today")) {
            window.QuickFilterClick(QuickPeriod::Today);
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            // Thirty calls, the multiples of ten; the date is the first part of the start text, so
            // comparing the beginning is enough.
            expected = IdsOf(f.calls, [&](const GeneratedCall &call) { return call.start.startsWith(today); });
        } else {
            window.UserChoice()->setCurrentText(QStringLiteral("鲍勃"));
            expected = IdsOf(f.calls, [](const GeneratedCall &call) { return call.userId == QLatin1String("bob"); });
        }
        // A single expected call would prove little about a filter, so at least two are demanded.
        QVERIFY(expected.size() > 1);
        QCOMPARE(ListedIds(window), expected);
        QCOMPARE(window.CountLabel()->text(), CountLabelText(int(expected.size())));
        QCOMPARE(window.messages, QStringList());
    }

    // A call of a later page opens, plays and goes as the one on the first page does.
    void callOfALaterPage()
    {
        ManyCallsFixture f(300);
        // Stands in for the line PC: it receives the request but does not answer, so the download
        // stays under way until the test cancels it.
        QUdpSocket linePc;
        QVERIFY(linePc.bind(QHostAddress::LocalHost, 0));
        f.db.Run(QStringLiteral("insert into Lines (cardId, iLineNo, PhoneNums, ClientIP) values ('CARD1', 1, '88880001', '127.0.0.1')"));
        // Every user gets the line, because the call picked below may belong to admin or to bob.
        f.db.Run(QStringLiteral("update userInfo set LineId=(select max(ID) from Lines)"));
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.Playback().SetPort(linePc.localPort());
        window.show();
        ShowAllUsers(window);
        // Taken before anything is changed; the list after the deletion is worked out from it.
        const QStringList listed = ListedIds(window);
        // From row 200 of the list: the first call recorded and the first one not.
        const auto fromRow200 = [&](bool withRecording) {
            for (qsizetype row = 200; row < listed.size(); ++row) {
                // True when the presence of a file matches what was asked for: with withRecording
                // set, a call whose file is not empty.
                if (f.Call(listed.at(row)).recFile.isEmpty() != withRecording)
                    return f.Call(listed.at(row));
            }
            // An empty id tells the caller that no call was found.
            return GeneratedCall();
        };
        const GeneratedCall recorded = fromRow200(true);
        const GeneratedCall unrecorded = fromRow200(false);
        QVERIFY(!recorded.id.isEmpty() && !unrecorded.id.isEmpty());

        SelectCall(window, recorded.id);
        QString shownNumber;
        QString shownNote;
        // Set up before the double click, because the click does not return until the dialog is
        // closed. Rejecting closes the dialog without accepting its contents.
        OnModal([&](QWidget *modal) {
            shownNumber = modal->findChild<QLineEdit *>(QStringLiteral("CallId"))->text();
            shownNote = modal->findChild<QPlainTextEdit *>(QStringLiteral("NT"))->toPlainText();
            static_cast<QDialog *>(modal)->reject();
        });
        window.DBGridEh1DblClick();
        QCOMPARE(shownNumber, recorded.number);
        // A null note turns into an empty text, which is what the dialog's field shows for it.
        QCOMPARE(shownNote, recorded.note.toString());

        window.Button1->trigger();
        QVERIFY(window.Playback().IsDownloading());
        QTRY_VERIFY(linePc.hasPendingDatagrams());
        // The request has to name the file as the log stores it, with its folder. The generated
        // paths are plain ASCII, so Latin-1 loses nothing.
        QVERIFY(linePc.receiveDatagram().data().contains(recorded.recFile.toLatin1()));
        window.Playback().Cancel();
        // The unrecorded call is tried once the download has ended, so its message cannot be mixed
        // up with a fetch still running.
        QTRY_VERIFY(!window.Playback().IsDownloading());
        SelectCall(window, unrecorded.id);
        window.Button1->trigger();
        QCOMPARE(window.messages, QStringList{"该条记录无录音"});

        // Deleted, the list stands on the same row number, now the next call.
        window.messages.clear();
        SelectCall(window, recorded.id);
        // Remembered before the deletion: the cursor must end on this same number.
        const int row = window.Grid()->currentIndex().row();
        window.dxBarButton1Click();
        QCOMPARE(window.messages, QStringList{"是否确定要删除已经选中的1条记录？"});
        QCOMPARE(f.db.Scalar(QStringLiteral("select count(*) from CallLog where ID='%1'").arg(recorded.id)).toInt(), 0);
        QCOMPARE(window.CountLabel()->text(), CountLabelText(299));
        QStringList remaining = listed;
        remaining.removeOne(recorded.id);
        QCOMPARE(ListedIds(window), remaining);
        QCOMPARE(window.Grid()->currentIndex().row(), row);
        // After the removal the call that followed has moved up to this row, so the record under
        // the cursor must be that one.
        QCOMPARE(window.CurrentRecord().value("ID").toString(), remaining.at(row));
    }

    void exportsEveryPage()
    {
        ManyCallsFixture f(300);
        QTemporaryDir folder;
        CallLogUnderTest window(f.db.Common(), nullptr);
        ShowAllUsers(window);
        window.exportFile = folder.filePath(QStringLiteral("calls"));
        window.N3Click();
        QCOMPARE(window.messages, QStringList{"导出完成"});
        const QString sheet = QString::fromUtf8(ReadXlsxMember(window.exportFile + QStringLiteral(".xlsx"), "xl/worksheets/sheet1.xml"));
        // The title row and every call.
        QCOMPARE(sheet.count(QStringLiteral("<row ")), 301);
    }

    void gridSurvivesAUser()
    {
        CallLogFixture f(QStringLiteral("admin"));
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.resize(1000, 600);
        window.show();
        ShowAllUsers(window);
        TCallLogFrm &log = window;
        // The callback reloads the calls while the grid is being exercised, so the view has to
        // cope with its rows being replaced.
        ExerciseGrid(*window.Grid(), {5, true, [&log] { log.LoadCalls(); }});
        QCOMPARE(window.Model()->rowCount(), 4);
    }

    void playsARecordingFromTheLinePc()
    {
        TftpTestServer server;
        // Stands before the rest, so a machine without a usable atftpd skips the test without
        // building the database and window.
        REQUIRE_TFTP_SERVER(server);
        CallLogFixture f(QStringLiteral("admin"));
        f.db.Run("insert into Lines (cardId, iLineNo, PhoneNums, ClientIP) values ('CARD1', 1, '88880001', '127.0.0.1')");
        // A1 is bob's, and his row alone is given the line whose address is this machine.
        f.db.Run("update userInfo set LineId=(select max(ID) from Lines) where UserId='bob'");
        // Long enough to need many packets: at TFTP's default of 512 bytes a block it takes 78
        // full blocks and a last one of 64 bytes.
        const QByteArray recording(40000, 'r');
        // The log gets the absolute path that Put returns, because the server serves files from
        // the root.
        f.db.Common().ExecSql(QStringLiteral("update CallLog set RecFile=? where ID='A1'"),
                              {server.Put(QStringLiteral("a1.wav"), recording)});
        QStringList played;
        // Takes the place of the player window and notes the file's name and the label it would be
        // opened with.
        WindowOpeners::Factories().PlayVoiceFile = [&played](const QString &path, const QString &label) {
            played << QFileInfo(path).fileName() + u'|' + label;
        };
        // The factory is shared by the whole program and refers to the local list above, so it
        // must be reset even when a failed check leaves the test early.
        const auto restore = qScopeGuard([] { WindowOpeners::Factories().PlayVoiceFile = nullptr; });
        CallLogUnderTest window(f.db.Common(), nullptr);
        window.Playback().SetPort(server.Port());
        window.show();
        ShowAllUsers(window);
        SelectCall(window, QStringLiteral("A1"));
        window.Button1->trigger();
        // Disabled while the fetch runs, so it cannot be started twice; it comes back once the
        // file has been handed to the player.
        QVERIFY(!window.Button1->isEnabled());
        // The fetched copy is named after the call's id, A1.wav, and not after the recorded file
        // a1.wav; the label is the telephone number.
        QTRY_COMPARE(played, QStringList{"A1.wav|13800000001"});
        QVERIFY(window.Button1->isEnabled());
        QVERIFY(!window.ProgressBar1->isVisible());
        QCOMPARE(window.messages, QStringList());
        // The length shows that the last, short block arrived too.
        QCOMPARE(QFileInfo(QDir(f.db.Common().TempFolder).filePath("A1.wav")).size(), qint64(recording.size()));
    }

    void callWindowsShowAndReloadTheLog()
    {
        CallLogFixture f(QStringLiteral("admin"));
        CtiReplyList replies;
        CtiClient client(replies, [] { return QStringLiteral("admin"); });
        // The log window is put into the shared pointer, through which the call window's closing
        // is to reach it.
        CallLogFrm = new CallLogUnderTest(f.db.Common(), &client);
        // Declared after the database and the client, so it runs before they are destroyed; the
        // log window uses both.
        const auto closeLog = qScopeGuard([] { delete CallLogFrm.data(); });
        ShowAllUsers(*CallLogFrm);
        QCOMPARE(CallLogFrm->Model()->rowCount(), 4);

        TCallInInfoFrm *call = ShowIncomingCall(f.db.Common(), client, QStringLiteral("13800000001"), QStringLiteral("A1"));
        QTableView *calls = call->Page1()->Grid(HistoryTab::Calls);
        // The history is waited for and not read at once, since its rows may arrive after the
        // window is shown.
        QTRY_VERIFY(calls->model()->rowCount() > 0);
        QString shownNumber;
        OnModal([&shownNumber](QWidget *modal) {
            QVERIFY(qobject_cast<TCallLogInfoFrm *>(modal));
            shownNumber = modal->findChild<QLineEdit *>(QStringLiteral("CallId"))->text();
            static_cast<QDialog *>(modal)->reject();
        });
        // Sends the grid's own signal instead of a mouse double click, so the position of the row
        // on the screen does not matter.
        emit calls->doubleClicked(calls->model()->index(0, 0));
        QCOMPARE(shownNumber, QStringLiteral("13800000001"));

        // A call the server logged meanwhile shows once the call window has stored its note.
        f.AddCall("A5", "amy", "13900000005", 1, 1, CallTime(0), "", QString(), false);
        // Closing the call window is what makes the log reload; no refresh is called here, so
        // without it the list would stay at four.
        QVERIFY(call->close());
        QCOMPARE(CallLogFrm->Model()->rowCount(), 5);
    }
};

// Supplies main() with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_calllog)
#include "tst_calllog.moc"
