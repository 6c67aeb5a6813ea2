// The contact list's mass commands on the contacts of a CSV file: tick all, invert, and delete the
// ticked contacts with their change-log rows, through the list's own logic; beside them the
// sqlite3 shell runs the same statements on a copy of the same database.
//
// Usage: contacts_marks_bench CONTACTS_UTF8.csv

#include "BenchShell.h"

#include "contacts/ContactCommands.h"
#include "contacts/ContactListModel.h"
#include "contacts/ContactListState.h"
#include "core/Common.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: contacts_marks_bench CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    if (BenchShell::ImportContacts(database, arguments[1]) < 0)
        return 1;
    const QString copy = home.path() + QStringLiteral("/shell.db");
    if (!QFile::copy(database, copy))
        return 1;

    ContactListModel model;
    ContactListState state(common, model);
    if (!state.LoadContacts().isEmpty())
        return 1;
    const QString filter = state.BuildContactFilter();
    const int rows = model.RecordCount();

    QElapsedTimer clock;
    clock.start();
    state.ChangeMarks(MarkChange::All);
    const double all = BenchShell::Seconds(clock);
    clock.restart();
    state.ChangeMarks(MarkChange::Invert);
    state.ChangeMarks(MarkChange::Invert);
    const double invert = BenchShell::Seconds(clock);
    clock.restart();
    const int deleted = ContactCommands(common).DeleteMarked(filter);
    const double removal = BenchShell::Seconds(clock);

    // The shell reads the keys again after each change, as the list does.
    const QString keys = QStringLiteral("select 编号 from addrbook ") + filter + QStringLiteral(";\n");
    const double shellAll = BenchShell::Run(copy, QStringLiteral("Update addrbook Set 选择 = 1 ") + filter + u';' + keys);
    const double shellInvert = BenchShell::Run(
        copy, QStringLiteral("Update addrbook Set 选择 = (not 选择) ") + filter + u';' + keys
                  + QStringLiteral("Update addrbook Set 选择 = (not 选择) ") + filter + u';' + keys);
    const double shellDelete = BenchShell::Run(
        copy, QStringLiteral("begin;\ninsert into UserAddrBookOpLog (LinkMan,LinkManId,OpType,UserId,[DateTime]) "
                             "select 姓名, 编号, 2, 'admin', datetime('now','localtime') from addrbook ")
                  + filter + QStringLiteral(" and 选择=1;\ndelete from addrbook ") + filter
                  + QStringLiteral(" and 选择=1;\ncommit;\n"));

    BenchShell::PrintBeside("select all (with the list read again)", rows, all, shellAll);
    BenchShell::PrintBeside("invert twice (with the list read again)", rows, invert, shellInvert);
    BenchShell::PrintBeside("delete the ticked, with change-log rows", deleted, removal, shellDelete);
    return BenchAnchor::ExitStatus();
}
