// Opens the contact list window offscreen on the contacts of a CSV file and times its first
// screen and a search by name, beside the sqlite3 shell running the same selects in the same run.
//
// Usage: contacts_list_bench CONTACTS_UTF8.csv

#include "contacts/AddrBookForm.h"
#include "core/Common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char *const CsvColumns = "姓名,性别,单位,部门,职务,移动电话1,移动电话2,固定电话1,传真,电子邮件地址,地址,邮编,生日,备注";
const QString NameSearch = QStringLiteral("姓名 like '%张%'");

double Seconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// Runs the shell on the database with the commands on its input; the seconds it took, -1 on failure.
double Shell(const QString &database, const QString &commands, const QString &outputFile = QStringLiteral("/dev/null"))
{
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.setStandardOutputFile(outputFile);
    shell.start(QStringLiteral("sqlite3"), {database});
    shell.write(commands.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(300000) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return Seconds(clock);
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
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");
    TCommon common;
    if (!common.IsConnected()) {
        std::fprintf(stderr, "%s\n", qPrintable(common.ConnectionError()));
        return 1;
    }
    common.CurrentUserId = QStringLiteral("admin");
    common.IsAdmin = true;
    common.LoadVisibleUsers();
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    const QString columns = QString::fromUtf8(CsvColumns);
    const double imported = Shell(
        database, QStringLiteral(".import --csv %1 contacts_csv\ninsert into addrbook (%2,分组编号,UserId,选择,客户记录日期) "
                                 "select %3,3,'admin',0,'2026-01-02 10:00:00' from contacts_csv;\ndrop table contacts_csv;\n")
                      .arg(arguments[1], columns, QString(columns).replace(QStringLiteral("生日"), QStringLiteral("nullif(生日,'')"))));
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

    const double shellAll = Shell(database, QStringLiteral("select * from addrbook;\n"));

    clock.restart();
    form.ExtraCondition() = NameSearch;
    form.ClearSelection();
    form.LoadContacts();
    Paint(form);
    const double search = Seconds(clock);
    const int found = form.ADOQuery1->RecordCount();
    const double shellSearch =
        Shell(database, QStringLiteral("select * from addrbook") + form.BuildContactFilter() + QStringLiteral(";\n"));

    clock.restart();
    form.Edit2->setText(QStringLiteral("zs"));
    form.NewSpeedButton11Click();
    Paint(form);
    const double pinyin = Seconds(clock);

    std::printf("%-52s %8d rows %8.3f s\n", "first screen of the contact list window", rows, firstScreen);
    std::printf("%-52s %8d rows %8.3f s\n", "sqlite3: select * from addrbook > /dev/null", rows, shellAll);
    std::printf("%-52s %8d rows %8.3f s\n", "search by name (marks cleared, list reloaded)", found, search);
    std::printf("%-52s %8d rows %8.3f s\n", "sqlite3: the same select > /dev/null", found, shellSearch);
    std::printf("%-52s %8d rows %8.3f s\n", "name query by pinyin initials (no sqlite3 peer)",
                form.ADOQuery1->RecordCount(), pinyin);
    std::printf("pages of %d rows read for the first screen: %d\n", ContactListModel::PageSize, pages);
    if (shellAll > 0 && shellSearch > 0) {
        std::printf("first screen %s sqlite3 selecting all rows (target: sooner): %s\n",
                    firstScreen < shellAll ? "before" : "after", firstScreen < shellAll ? "met" : "missed");
        const double factor = search / shellSearch;
        std::printf("search takes %.2fx the shell's time (target: within 2x): %s\n", factor,
                    factor <= 2.0 ? "met" : "missed");
    }
    return 0;
}
