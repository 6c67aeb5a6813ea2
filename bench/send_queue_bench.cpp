// The SMS composer's list filled from ticked contacts, at 1,000 and at all the contacts of the
// CSV (8,000 by bench/run.sh), beside the same rows inserted and read back through the sqlite3 C
// API; the fill of all again while another window of the user lists them all; then the check for
// rows left by ended sends, run before every opener, fill and send, with one queued row and with
// 100,000, beside the same select through the C API.
//
// Must hold (else the exit status is 1): the fill grows linearly (all / 1,000 at most 1.5 times
// the growth of the contacts), another window's list costs the fill at most a third more, and
// the check with 100,000 queued rows costs at most 3 times its cost with one.
//
// Usage: send_queue_bench CONTACTS_UTF8.csv

#include "BenchShell.h"
#include "BenchSqlite.h"

#include "core/Common.h"
#include "core/RecipientListQuery.h"
#include "core/RecipientQueue.h"
#include "core/SendRecovery.h"
#include "email/MailSendLogStore.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MmsSendStore.h"
#include "messaging/SmsSendLogStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The fastest of a few runs: the figures are milliseconds on a shared machine.
template <typename Work>
double Fastest(int rounds, Work &&work)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, BenchShell::Seconds(clock));
    }
    return best;
}

void Tick(TCommon &common, int contacts)
{
    common.ExecSql(QStringLiteral("update addrbook set 选择=0"));
    common.ExecSql(QStringLiteral("update addrbook set 选择=1 where 编号 in (select 编号 from addrbook order by 编号 limit ?)"),
                   {contacts});
}

// The composer's fill into a new window's list; the rows it lists.
int FillFromTicked(TCommon &common)
{
    RecipientListQuery queue(RecipientQueueKind::Sms);
    common.FillSmsSendQueue(queue, RecipientQueue::MarkedOnly(QString()));
    while (queue.canFetchMore())
        queue.fetchMore();
    return queue.RecordCount();
}

// The least work for the same rows: inserted from the ticked contacts into one list and read back.
int InsertAndRead(TCommon &common)
{
    const QSqlDatabase database = common.Database();
    for (const char *column : {"移动电话1", "移动电话2"})
        BenchSqlite::RunOnce(database, QStringLiteral("insert into sendqueue (编号,姓名,单位,手机号码,userid,ListId) "
                                                      "select 编号,姓名,单位,%1,'admin',7 from addrbook "
                                                      "where 选择=1 and %1<>''")
                                           .arg(QString::fromUtf8(column)));
    return BenchSqlite::RunOnce(database, QStringLiteral("select ID,编号,发送,姓名,手机号码,单位,userid from sendqueue "
                                                         "where UserId='admin' and ListId=7 and InFlight is null "
                                                         "order by ID"));
}

// Every list but the one of another window, when there is one.
void ClearQueue(TCommon &common, qint64 otherList = 0)
{
    common.ExecSql(QStringLiteral("delete from sendqueue where ListId is null or ListId<>?"), {otherList});
}

bool Goal(const char *what, double ratio, double limit)
{
    const bool met = ratio <= limit;
    std::printf("%s: %.2fx (goal: at most %.2fx): %s\n", what, ratio, limit, met ? "met" : "MISSED");
    return met;
}

void QueueRows(TCommon &common, int rows)
{
    ClearQueue(common);
    common.ExecSql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                                  "insert into sendqueue (编号,姓名,单位,手机号码,userid) "
                                  "select i,'客户'||i,'',printf('138%08d',i),'admin' from n"),
                   {rows});
}

} // namespace

int main(int argc, char *argv[])
{
    BenchShell::StayOnThisCpu();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: send_queue_bench CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (BenchShell::LogInWithContacts(common, home, arguments[1], false).isEmpty())
        return 1;
    QSqlQuery count = common.ExecSql(QStringLiteral("select count(*) from addrbook"));
    const int contacts = count.next() ? count.value(0).toInt() : 0;
    count.finish();

    double fills[2] = {0, 0};
    int index = 0;
    for (int ticked : {std::min(1000, contacts), contacts}) {
        Tick(common, ticked);
        int rows = 0;
        const double fill = Fastest(5, [&] {
            ClearQueue(common);
            rows = FillFromTicked(common);
        });
        const double least = Fastest(5, [&] {
            ClearQueue(common);
            InsertAndRead(common);
        });
        char what[64];
        std::snprintf(what, sizeof what, "fill from %d ticked contacts", ticked);
        BenchShell::PrintBeside(what, rows, fill, least);
        fills[index++] = fill;
    }
    bool met = Goal("fill growth with the ticked contacts", fills[0] > 0 ? fills[1] / fills[0] : 0.0,
                    1.5 * contacts / std::min(1000, contacts));

    // Another window of the user lists every contact; it stays while this one fills.
    ClearQueue(common);
    RecipientListQuery otherWindow(RecipientQueueKind::Sms);
    common.FillSmsSendQueue(otherWindow, RecipientQueue::MarkedOnly(QString()));
    otherWindow.Close();
    const qint64 other = otherWindow.ListId();
    int rows = 0;
    const double beside = Fastest(5, [&] {
        ClearQueue(common, other);
        rows = FillFromTicked(common);
    });
    const double least = Fastest(5, [&] {
        ClearQueue(common, other);
        InsertAndRead(common);
    });
    BenchShell::PrintBeside("fill beside another window's list", rows, beside, least);
    met = Goal("fill beside another window's list", fills[1] > 0 ? beside / fills[1] : 0.0, 4.0 / 3.0) && met;
    ClearQueue(common);

    SendRecovery::Register(SmsSendLogStore::RunKind());
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Fax));
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Voice));
    SendRecovery::Register(MmsSendStore::RunKind());
    SendRecovery::Register(MailSendLogStore::RunKind());
    double checks[2] = {0, 0};
    index = 0;
    for (int queued : {1, 100000}) {
        QueueRows(common, queued);
        const double check = Fastest(20, [&] { SendRecovery::RecoverEndedRuns(common, common.CurrentUserId); });
        const double least = Fastest(20, [&] {
            BenchSqlite::RunOnce(common.Database(),
                                 QStringLiteral("select ID,InFlight,姓名,单位,手机号码 from sendqueue where userid='admin' "
                                                "and InFlight is not null"));
        });
        char what[64];
        std::snprintf(what, sizeof what, "ended-send check, %d queued", queued);
        BenchShell::PrintBeside(what, queued, check, least);
        checks[index++] = check;
    }
    met = Goal("check growth 1 -> 100000 queued", checks[0] > 0 ? checks[1] / checks[0] : 0.0, 3.0) && met;
    return met ? BenchAnchor::ExitStatus() : 1;
}
