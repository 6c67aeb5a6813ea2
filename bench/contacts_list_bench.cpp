// Opens the contact list window offscreen on the contacts of a CSV file and times what a user
// waits for: the first screen, a search by name and one by pinyin initials, a switch to a group
// holding a tenth of the contacts, a search by name in a list sorted by name, a click on a
// contact with 500,000 calls logged, and the marks cleared at program exit. Each view is timed
// from the action until the window has painted what changed, the mean of a few repetitions after
// an untimed one, the window settled before each (built and shown apart).
// Beside each view the sqlite3 shell does the least work for the same screen on the same file,
// timed by the shell itself, the mean of a few rounds: for the first screen and the group, the
// first 128 rows of the same filter in the same order and their count; for a search, which has to
// test every row, one scan of its filter (its count), against the program's whole search, its
// count, its first page and the marks cleared before it included.
// The bench and the shells it starts run on one CPU (BenchShell::StayOnThisCpu), so that both
// sides of each ratio come from the same CPU.
//
// Usage: contacts_list_bench CONTACTS_UTF8.csv

#include "BenchShell.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactFilter.h"
#include "contacts/ContactGroups.h"
#include "contacts/HistoryConditions.h"
#include "core/Common.h"
#include "db/PinyinInitials.h"

#include <QApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <cstdio>

namespace {

using BenchShell::Seconds;

constexpr int CallsLogged = 500000;
// Calls of the clicked contact among them.
constexpr int CallsOfContact = 50;

// Repetitions of each view and rounds of the shell's statements.
constexpr int Repetitions = 3;
constexpr int ShellRounds = 5;

// The filter as the shell can run it. The shell has no f_GetPy, which the search computes only
// for rows without stored initials: on contacts that all have them (RowsWithoutInitials) the
// shell tests the stored column, reads the name in the function's place and never reaches it.
QString ShellFilter(const TCommon &common, QString filter)
{
    const QString name = QStringLiteral("姓名");
    return filter.replace(common.Dialect().PinyinInitials(name), name);
}

// The contacts whose initials the search would compute; -1 when the shell fails.
int RowsWithoutInitials(const QString &database, const QString &folder)
{
    const QString countFile = folder + QStringLiteral("/without-initials.txt");
    if (BenchShell::Run(database,
                        QStringLiteral("select count(*) from addrbook where ") + NamePinyinColumn
                            + QStringLiteral(" is null;\n"),
                        countFile)
        < 0)
        return -1;
    QFile file(countFile);
    bool ok = false;
    const int rows = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&ok) : -1;
    return ok ? rows : -1;
}

// The seconds of the shell's work for the view's screen: one page in the view's order and
// the count, each the least work for it (a count without a condition reads no rows).
double ShellFirstScreen(const TCommon &common, const QString &database, const ContactListModel &model,
                        const QString &folder)
{
    const QString filter = ShellFilter(common, model.Filter());
    return BenchShell::StatementSeconds(database,
                                        {QStringLiteral("select * from addrbook\n") + filter + model.Order()
                                             + QStringLiteral(" limit ") + QString::number(ContactListModel::PageSize),
                                         QStringLiteral("select count(*) from addrbook\n") + ContactCountFilter(filter)},
                                        ShellRounds, folder + QStringLiteral("/shell-times.txt"));
}

// The seconds of the shell's one scan of the view's filter: its count, which tests every row
// for a search and keeps none of them.
double ShellOneScan(const TCommon &common, const QString &database, const ContactListModel &model,
                    const QString &folder)
{
    return BenchShell::StatementSeconds(database,
                                        {QStringLiteral("select count(*) from addrbook\n")
                                         + ContactCountFilter(ShellFilter(common, model.Filter()))},
                                        ShellRounds, folder + QStringLiteral("/shell-times.txt"));
}

// Counts the window system's paint requests, so that a view counts as shown once a pass of the
// event loop paints nothing more.
class PaintRequests : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

PaintRequests *Paints = nullptr;

// What the action posted (the views' layouts, the repaint of what changed) is done, until a pass
// paints nothing more: the screen the user waits for, painted once.
void ShowChanges()
{
    for (int pass = 0; pass < 5; ++pass) {
        const int before = Paints->count;
        QCoreApplication::processEvents();
        if (Paints->count == before)
            break;
    }
}

// Runs the event loop a while, so that nothing a step left (timers, paints) counts to the next.
void Settle()
{
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

// The mean seconds from the action to its screen over the repetitions, after one untimed round
// that reads the pages the view needs, as the shell's first round does; `after` runs untimed after
// each.
double MeanSeconds(const std::function<void()> &action, const std::function<void()> &after = {})
{
    double total = 0;
    for (int i = 0; i <= Repetitions; ++i) {
        Settle();
        QElapsedTimer clock;
        clock.start();
        action();
        ShowChanges();
        if (i > 0)
            total += Seconds(clock);
        if (after) {
            after();
            ShowChanges();
        }
    }
    Settle();
    return total / Repetitions;
}

// Whether the shell's first page holds the window's first rows, in the window's order.
bool ShowsSameRows(const TCommon &common, const QString &database, const ContactListModel &model,
                   const QString &folder)
{
    const QString keysFile = folder + QStringLiteral("/first-keys.txt");
    if (BenchShell::Run(database,
                        QStringLiteral("select 编号 from addrbook\n") + ShellFilter(common, model.Filter()) + model.Order()
                            + QStringLiteral(" limit ") + QString::number(ContactListModel::PageSize)
                            + QStringLiteral(";\n"),
                        keysFile)
        < 0)
        return false;
    QFile file(keysFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> keys = file.readAll().split('\n');
    for (int row = 0; row < qMin(model.RecordCount(), ContactListModel::PageSize); ++row) {
        if (row >= keys.size() || keys[row].toInt() != model.KeyAt(row))
            return false;
    }
    return true;
}

// A tenth of the contacts moved into a group of their own; its id, 0 when the shell fails.
int MakeTenthGroup(TCommon &common, const QString &database)
{
    common.ExecSql(QStringLiteral("insert into addrbookgroup (分组名称, 父级分组编号, userid) values ('十分之一', 3, 'admin')"));
    QSqlQuery group = common.ExecSql(QStringLiteral("select max(编号) from addrbookgroup"));
    group.next();
    const int id = group.value(0).toInt();
    if (BenchShell::Run(database, QStringLiteral("update addrbook set 分组编号=") + QString::number(id)
                                      + QStringLiteral(" where 编号 % 10 = 0;\n"))
        < 0)
        return 0;
    return id;
}

// 500,000 calls, a few of them from the number of the contact with the given key.
bool LogCalls(TCommon &common, const QString &database, int key)
{
    QSqlQuery number = common.ExecSql(QStringLiteral("select 移动电话1 from addrbook where 编号=?"), {key});
    if (!number.next())
        return false;
    const QString sql = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<")
        + QString::number(CallsLogged)
        + QStringLiteral(") insert into CallLog (ID, CallId, CallType, State, StartTime, TimeLen, UserId) "
                         "select printf('%032d', i), case when i % ")
        + QString::number(CallsLogged / CallsOfContact) + QStringLiteral(" = 0 then '") + number.value(0).toString()
        + QStringLiteral("' else '13' || printf('%09d', i) end, 1, 1, '2026-01-02 10:00:00', 30, 'admin' from n;\n");
    return BenchShell::Run(database, sql)
        >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const int cpu = BenchShell::StayOnThisCpu();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: contacts_list_bench CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    const QString database = BenchShell::LogInWithContacts(common, home, arguments[1], true);
    if (database.isEmpty())
        return 1;
    const int groupId = MakeTenthGroup(common, database);
    if (groupId == 0 || !LogCalls(common, database, 2))
        return 1;
    if (const int computed = RowsWithoutInitials(database, home.path()); computed != 0) {
        std::fprintf(stderr, "the shell cannot do a search's work: %d contacts without stored initials\n", computed);
        return 1;
    }

    PaintRequests paints;
    Paints = &paints;
    application.installEventFilter(&paints);

    // Built, shown and loaded once at its first showing, apart from the views timed.
    QElapsedTimer clock;
    clock.start();
    TAddrBookForm form;
    form.resize(1280, 800);
    form.show();
    // The first showing loads the list from a zero timer.
    while (!form.ADOQuery1->IsOpen() && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    ShowChanges();
    const double built = Seconds(clock);
    const QString folder = home.path();
    const ContactGroupSelection all{0, QString(), QStringLiteral("全部联系人"), QString()};

    const double firstScreen = MeanSeconds([&] { form.LoadContacts(); });
    const int rows = form.ADOQuery1->RecordCount();
    const int pages = form.ADOQuery1->PagesRead();
    const double shellFirst = ShellFirstScreen(common, database, *form.ADOQuery1, folder);
    const bool sameRows = ShowsSameRows(common, database, *form.ADOQuery1, folder);

    // The second row is the contact with calls; the rows and the panel that changed are painted.
    const double click = MeanSeconds([&] { form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(1, 1)); },
                                      [&] { form.DBGridEh1->setCurrentIndex(form.ADOQuery1->index(0, 1)); });
    // The click's look-up alone: the calls of the contact's numbers, read whole.
    HistoryContact contact;
    contact.mobile1 = form.ADOQuery1->Value(1, QStringLiteral("移动电话1")).toString();
    contact.mobile2 = form.ADOQuery1->Value(1, QStringLiteral("移动电话2")).toString();
    contact.phone1 = form.ADOQuery1->Value(1, QStringLiteral("固定电话1")).toString();
    clock.restart();
    int callsRead = 0;
    for (QSqlQuery calls = common.ExecSql(*NumberMatchSql(HistoryTab::Calls, contact, {QStringLiteral("admin"), true, {}, {}, {}},
                                                          std::nullopt));
         calls.next();)
        ++callsRead;
    const double clickSql = Seconds(clock);

    const auto searchFor = [&form](const QString &text) {
        return [&form, text] {
            form.Edit2->setText(text);
            form.NewSpeedButton11Click();
        };
    };
    const double search = MeanSeconds(searchFor(QStringLiteral("张伟")));
    const int found = form.ADOQuery1->RecordCount();
    const double shellSearch = ShellOneScan(common, database, *form.ADOQuery1, folder);

    const double pinyin = MeanSeconds(searchFor(QStringLiteral("zw")));
    const int pinyinFound = form.ADOQuery1->RecordCount();
    const double shellPinyin = ShellOneScan(common, database, *form.ADOQuery1, folder);

    // Each switch from all contacts, as a click in the group tree does it.
    const ContactGroupSelection tenth{groupId, QString::number(groupId), QStringLiteral("十分之一"), QString()};
    form.GroupTreeChange(all, true);
    const double group = MeanSeconds([&] { form.GroupTreeChange(tenth, true); }, [&] { form.GroupTreeChange(all, true); });
    form.GroupTreeChange(tenth, true);
    ShowChanges();
    const int inGroup = form.ADOQuery1->RecordCount();
    const double shellGroup = ShellFirstScreen(common, database, *form.ADOQuery1, folder);

    // All contacts sorted by name with a title click, untimed; then the search in that order.
    form.GroupTreeChange(all, true);
    form.DBGridEh1TitleClick(form.ADOQuery1->FieldIndex(QStringLiteral("姓名")));
    ShowChanges();
    const double sortedSearch = MeanSeconds(searchFor(QStringLiteral("张伟")));
    const int sortedFound = form.ADOQuery1->RecordCount();
    const double shellSortedSearch = ShellOneScan(common, database, *form.ADOQuery1, folder);

    // What the program runs at exit for the contacts list: the marks of the user's contacts cleared.
    clock.restart();
    common.ExecSql(ClearSelectionSql(QStringLiteral(" where userid=?")), {common.CurrentUserId});
    const double exit = Seconds(clock);

    BenchShell::PrintBeside("first screen", rows, firstScreen, shellFirst);
    BenchShell::PrintBeside("search by name", found, search, shellSearch);
    BenchShell::PrintBeside("search by pinyin initials", pinyinFound, pinyin, shellPinyin);
    BenchShell::PrintBeside("switch to a group of a tenth", inGroup, group, shellGroup);
    BenchShell::PrintBeside("search by name, sorted by name", sortedFound, sortedSearch, shellSortedSearch);
    std::printf("%-40s %8d rows %9.4f s\n", "click on a contact with 500,000 calls", CallsOfContact, click);
    std::printf("%-40s %8d rows %9.4f s\n", "of the click, the calls' look-up", callsRead, clickSql);
    std::printf("%-40s %8d rows %9.4f s\n", "marks cleared at exit", rows, exit);
    std::printf("%-40s %8d rows %9.4f s\n", "window built, shown, first loaded", 0, built);
    std::printf("the shell's first rows are the window's: %s\n", sameRows ? "yes" : "no");
    std::printf("pages of %d rows read for the first screen: %d\n", ContactListModel::PageSize, pages);
    std::printf("bench and shell on CPU %d\n", cpu);
    // Beside other rows the shell's figures compare nothing.
    if (!sameRows)
        BenchAnchor::Fail();
    return BenchAnchor::ExitStatus();
}
