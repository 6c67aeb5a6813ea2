// The contact import and export on the contacts of a CSV file: the import logic (GBK file,
// header rules, number checks, batched inserts) beside the sqlite3 shell's .import of the same
// contacts, and the CSV export of them all beside the shell's own CSV output of the same select.
// The bench and the shells it starts run on one CPU (BenchShell::StayOnThisCpu).
//
// Usage: contacts_import_bench CONTACTS_GBK.csv CONTACTS_UTF8.csv

#include "BenchShell.h"

#include "contacts/ContactCsvExport.h"
#include "contacts/ContactImport.h"
#include "core/Common.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    BenchShell::StayOnThisCpu();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: contacts_import_bench CONTACTS_GBK.csv CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    // The shell's database: the program's new one before the import (a file copy would miss
    // what still lies in its write-ahead log).
    const QString copy = home.path() + QStringLiteral("/shell.db");
    if (BenchShell::Run(home.path() + QStringLiteral("/PELMARK.db"), QStringLiteral("vacuum into '%1';\n").arg(copy)) < 0)
        return 1;

    QElapsedTimer clock;
    clock.start();
    ContactImport import(common);
    if (!import.ReadCsvFile(arguments[1]))
        return 1;
    const double readSeconds = BenchShell::Seconds(clock);
    const ContactImportOutcome imported = import.WriteCsv(3, {});
    const double importSeconds = BenchShell::Seconds(clock);
    if (!imported.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(imported.error));
        return 1;
    }
    const double shellImport = BenchShell::ImportContacts(copy, arguments[2]);

    clock.restart();
    const ContactExportOutcome exported =
        ExportContactsCsv(common, home.path() + QStringLiteral("/out.csv"), QString(), {});
    const double exportSeconds = BenchShell::Seconds(clock);
    // The shell writes the columns the export writes, selected as the export selects them.
    const QString exportSelect = ReadContactExportSelect(common, QString()).sql;
    const double shellExport = BenchShell::Run(
        copy, QStringLiteral(".mode csv\n.headers on\n") + exportSelect + QStringLiteral(";\n"),
        home.path() + QStringLiteral("/shell-out.csv"));

    BenchShell::PrintBeside("import through the import logic", imported.written, importSeconds, shellImport);
    BenchShell::PrintBeside("export to CSV", exported.written, exportSeconds, shellExport);
    std::printf("of the import, reading and parsing the file: %.3f s\n", readSeconds);
    return BenchAnchor::ExitStatus();
}
