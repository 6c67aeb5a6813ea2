// Opens the contact list window offscreen on the contacts of a CSV file and times its first
// screen, a search by name and one by pinyin initials. Beside the first screen and the name
// search the sqlite3 shell selects what the window shows: the first 128 rows of the same filter
// in the same order, and their count.
//
// Usage: contacts_list_bench CONTACTS_UTF8.csv

#include "BenchShell.h"

#include "contacts/AddrBookForm.h"
#include "core/Common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString NameSearch = QStringLiteral("姓名 like '%张%'");

using BenchShell::Seconds;

// What the window shows of a filter, as one select would read it: the first page in the list's
// order (the table's, as the window does not sort unless asked) and the count.
QString FirstScreenSql(const QString &filter)
{
    return QStringLiteral("select * from addrbook\n%1 limit %2;\nselect count(*) from addrbook\n%1;\n")
        .arg(filter)
        .arg(ContactListModel::PageSize);
}

// Whether the shell's first page holds the window's first rows, in the window's order.
bool ShowsSameRows(const QString &database, const QString &filter, const ContactListModel &model, const QString &folder)
{
    const QString keysFile = folder + QStringLiteral("/first-keys.txt");
    if (BenchShell::Run(database, QStringLiteral("select 编号 from addrbook\n%1 limit %2;\n").arg(filter).arg(ContactListModel::PageSize),
              keysFile) < 0)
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

void Print(const char *what, int rows, double seconds)
{
    std::printf("%-52s %8d rows %8.3f s\n", what, rows, seconds);
}

// Lets the window lay itself out and paint the rows in view.
void Paint(TAddrBookForm &form)
{
    QCoreApplication::processEvents();
    form.DBGridEh1->viewport()->grab();
}

} // namespace

int main(int argc, char *argv[])
{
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
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    const double imported = BenchShell::ImportContacts(database, arguments[1]);
    if (imported < 0)
        return 1;

    QElapsedTimer clock;
    clock.start();
    TAddrBookForm form;
    form.resize(1280, 800);
    form.LoadContacts();
    form.show();
    Paint(form);
    const double firstScreen = Seconds(clock);
    const int rows = form.ADOQuery1->RecordCount();
    const int pages = form.ADOQuery1->PagesRead();

    const QString firstFilter = form.ADOQuery1->Filter();
    const double shellFirst = BenchShell::Run(database, FirstScreenSql(firstFilter));
    const double shellKeys = BenchShell::Run(database, QStringLiteral("select 编号 from addrbook\n") + firstFilter + u';');
    const bool sameRows = ShowsSameRows(database, firstFilter, *form.ADOQuery1, home.path());

    clock.restart();
    form.ExtraCondition() = NameSearch;
    form.ClearSelection();
    form.LoadContacts();
    Paint(form);
    const double search = Seconds(clock);
    const int found = form.ADOQuery1->RecordCount();
    const double shellSearch = BenchShell::Run(database, FirstScreenSql(form.ADOQuery1->Filter()));

    clock.restart();
    form.Edit2->setText(QStringLiteral("zs"));
    form.NewSpeedButton11Click();
    Paint(form);
    const double pinyin = Seconds(clock);

    Print("first screen of the contact list window", rows, firstScreen);
    Print("sqlite3: its first 128 rows and the count", rows, shellFirst);
    Print("sqlite3: every key of the list (read at each open)", rows, shellKeys);
    Print("search by name (marks cleared, list reloaded)", found, search);
    Print("sqlite3: its first 128 rows and the count", found, shellSearch);
    Print("search by name or pinyin initials (no sqlite3 peer)", form.ADOQuery1->RecordCount(), pinyin);
    std::printf("the shell's first rows are the window's: %s\n", sameRows ? "yes" : "no");
    std::printf("pages of %d rows read for the first screen: %d\n", ContactListModel::PageSize, pages);
    if (shellFirst > 0 && shellSearch > 0) {
        std::printf("first screen takes %.2fx the shell's time\n", firstScreen / shellFirst);
        std::printf("search by name takes %.2fx the shell's time\n", search / shellSearch);
    }
    return 0;
}
