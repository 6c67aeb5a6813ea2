// Times a name search of the contact list on the contacts of a CSV file (a million for the
// figures), in the table's own order and sorted by 姓名: what the window runs for it (the count
// and the first page of the view, ContactListState::LoadContacts), the median CPU time of a few
// repetitions after an untimed one. Beside it the least work through the sqlite3 C API on the
// program's own connection: one select of the view's rows with the same filter in the same order,
// stepped to the end with every value read (a search has to test every row and a sort to see
// every match), and one count of the same filter, a bare scan. The three take turns within each
// repetition.
// The bench runs on one CPU (BenchShell::StayOnThisCpu), so both sides of each ratio come from it.
//
// Usage: contacts_search_bench CONTACTS_UTF8.csv [TEXT ...]
// The texts searched for default to ones that find 0, 159, 1,435 and 10,109 of make_contacts.py's
// million contacts.

#include "BenchShell.h"
#include "BenchSqlite.h"

#include "contacts/ContactFilter.h"
#include "contacts/ContactListModel.h"
#include "contacts/ContactListState.h"
#include "core/Common.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <cstdio>

#include <time.h>

namespace {

constexpr int Repetitions = 9;

// The CPU seconds this thread has used, where the program and the C API do all their work: the
// time other processes of a loaded machine take from the CPU counts on neither side.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The median CPU seconds of each action over the repetitions, after one untimed round. The
// actions take turns within each round, and the median leaves out a round that a cache emptied
// by another process slowed.
QList<double> MedianSeconds(const QList<std::function<void()>> &actions)
{
    QList<QList<double>> times(actions.size());
    for (int i = 0; i <= Repetitions; ++i) {
        for (qsizetype a = 0; a < actions.size(); ++a) {
            const double start = ThreadSeconds();
            actions[a]();
            if (i > 0)
                times[a] << ThreadSeconds() - start;
        }
    }
    QList<double> medians;
    for (QList<double> &each : times) {
        std::sort(each.begin(), each.end());
        medians << each[each.size() / 2];
    }
    return medians;
}

void PrintRatio(const QString &what, int rows, double seconds, double least, const char *leastName)
{
    std::printf("%-44s %7d rows %8.4f s CPU   %-14s %8.4f s   %.2fx\n", qPrintable(what), rows, seconds, leastName, least,
                least > 0 ? seconds / least : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    const int cpu = BenchShell::StayOnThisCpu();
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: contacts_search_bench CONTACTS_UTF8.csv [TEXT ...]\n");
        return 2;
    }
    QStringList texts = arguments.mid(2);
    if (texts.isEmpty())
        texts = {QStringLiteral("欧阳"), QStringLiteral("张伟"), QStringLiteral("zw"), QStringLiteral("王")};
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (BenchShell::LogInWithContacts(common, home, arguments[1], true).isEmpty())
        return 1;

    bool same = true;
    for (const bool sorted : {false, true}) {
        ContactListModel model;
        ContactListState state(common, model);
        if (sorted) {
            // A title click on 姓名 before the search, as the window does it.
            if (!state.LoadContacts().isEmpty())
                return 1;
            model.SortBy(model.FieldIndex(QStringLiteral("姓名")), false);
        }
        for (const QString &text : texts) {
            state.ExtraCondition = ContactNameCondition(common.Dialect(), text);
            QString error;
            BenchSqlite::Statement rows(common.Database(), QStringLiteral("select * from addrbook\n") + state.BuildContactFilter()
                                                               + model.Order());
            BenchSqlite::Statement count(common.Database(), QStringLiteral("select count(*) from addrbook\n")
                                                                + ContactCountFilter(state.BuildContactFilter()));
            int stepped = 0;
            const QList<double> seconds = MedianSeconds({[&] { error = state.LoadContacts(); }, [&] { stepped = rows.Run(); },
                                                       [&] { count.Run(); }});
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            const int found = model.RecordCount();
            same = same && stepped == found;
            const QString what = QStringLiteral("search %1%2").arg(text, sorted ? QStringLiteral(", sorted by 姓名") : QString());
            PrintRatio(what, found, seconds[0], seconds[1], "rows in order");
            PrintRatio(what, found, seconds[0], seconds[2], "count (scan)");
        }
    }
    std::printf("the window's counts are the rows of the C API's select: %s\n", same ? "yes" : "no");
    std::printf("bench on CPU %d\n", cpu);
    return same ? BenchAnchor::ExitStatus() : 1;
}
