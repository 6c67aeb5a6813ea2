// A personalised mail run of COUNT queued recipients (default 1,000) to a loopback SMTP server,
// one message per recipient, through the composer's whole send path (the run's message, the
// mailbox's sender and connection, the log and the queue), beside Python's smtplib sending the
// same messages, prepared beforehand, over one connection. The senders are pinned to one CPU and
// the server to another, so that each side's time is its own work; the sides take turns, and
// each side's best of three rounds counts. The run must take at most twice smtplib's time and twice its CPU time.

#include "BenchCpu.h"
#include "BenchShell.h"
#include "email/MailSendJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <sched.h>

namespace {

// Pins this process (and what it starts from now on) to the first CPU it may use; the second, or
// -1 when it may use only one.
int PinToOneCpu()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    QList<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus << cpu;
    if (cpus.isEmpty())
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus.first(), &one);
    sched_setaffinity(0, sizeof one, &one);
    return cpus.size() > 1 ? cpus[1] : -1;
}

struct SmtpServerProcess
{
    QTemporaryDir folder;
    QProcess process;
    int port = 0;

    explicit SmtpServerProcess(int cpu)
    {
        QStringList arguments{QStringLiteral("/usr/bin/python3"), QStringLiteral(PELMARK_BENCH_SMTP_SERVER), folder.path()};
        if (cpu >= 0)
            arguments = QStringList{QStringLiteral("-c"), QString::number(cpu)} + arguments;
        process.start(cpu >= 0 ? QStringLiteral("taskset") : arguments.takeFirst(), arguments);
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~SmtpServerProcess()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }

    // The mean size of the messages the server saved as first..last.
    qint64 MeanSize(int first, int last) const
    {
        qint64 total = 0;
        for (int n = first; n <= last; ++n)
            total += QFileInfo(QDir(folder.path()).filePath(QStringLiteral("%1.eml").arg(n))).size();
        return total / std::max(1, last - first + 1);
    }
};

// The recipients as rows of the user's send queue, as the composer lists them.
QList<MailRecipient> QueueRecipients(TCommon &common, int count)
{
    QList<MailRecipient> recipients;
    SqlTransaction transaction(common);
    for (int i = 0; i < count; ++i) {
        const MailRecipient recipient{QStringLiteral("r%1@example.cn").arg(i), QStringLiteral("客户%1").arg(i),
                                      QStringLiteral("公司%1").arg(i), 0};
        QSqlQuery insert = common.ExecSql(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values (?, ?, ?, ?)"),
                                          {recipient.name, recipient.address, recipient.company, common.CurrentUserId});
        recipients << recipient;
        recipients.last().queueId = insert.lastInsertId().toLongLong();
    }
    transaction.Commit();
    return recipients;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts: threads take the CPU of the thread that starts them.
    const int serverCpu = PinToOneCpu();
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    SmtpServerProcess server(serverCpu);
    if (server.port == 0) {
        std::fprintf(stderr, "the loopback SMTP server did not start\n");
        return 1;
    }
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;

    MailSendJob::Input input;
    input.composition.subject = QStringLiteral("<%姓名%>，新品报价");
    input.composition.html = QStringLiteral("<html><body><p>&lt;%姓名%&gt;（&lt;%单位%&gt;）您好：</p>%1</body></html>")
                                 .arg(QStringLiteral("<p>本公司新品上市，详情请见下表。</p>").repeated(40));
    input.personalised = true;
    MailboxRow mailbox;
    mailbox.id = 1;
    mailbox.email = QStringLiteral("me@example.cn");
    mailbox.smtpAddr = QStringLiteral("127.0.0.1");
    mailbox.smtpPort = server.port;
    // The composer's progress: the connection's states and the batch counter.
    int states = 0;
    MailSendJob::SenderHooks senderHooks;
    senderHooks.Status = [&states](CurlSession::Status, const QString &) { ++states; };
    MailSendRun::Hooks hooks;
    int shown = 0;
    hooks.BeforeAttempt = [&shown](int batch, int, const QList<MailRecipient> &) { shown = batch; };

    // The messages smtplib sends, written beforehand as the run writes them.
    input.recipients = QueueRecipients(common, count);
    QTemporaryDir prepared;
    QElapsedTimer timer;
    timer.start();
    EmailMessage message;
    for (int i = 0; i < count; ++i) {
        MailSendJob::BuildMessage(input.composition, &input.recipients[i], message);
        message.FromAddress = mailbox.email;
        message.To = {{input.recipients[i].name, input.recipients[i].address}};
        QFile file(prepared.filePath(QStringLiteral("%1.eml").arg(i)));
        QFile recipient(prepared.filePath(QStringLiteral("%1.rcpt").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || !recipient.open(QIODevice::WriteOnly))
            return 1;
        QString error;
        file.write(message.ToMime(&error));
        recipient.write(input.recipients[i].address.toUtf8());
    }
    const double writing = timer.elapsed() / 1000.0;

    // The two sides take turns, so that a machine that runs faster or slower for a while
    // favours neither.
    constexpr int kRounds = 3;
    constexpr double kNone = std::numeric_limits<double>::max();
    double ours = kNone;
    double oursCpu = kNone;
    double smtplib = kNone;
    double smtplibCpu = kNone;
    for (int round = 0; round < kRounds; ++round) {
        if (round > 0)
            input.recipients = QueueRecipients(common, count);
        const double cpuBefore = BenchCpu::Seconds();
        timer.restart();
        const MailSendJob::Outcome outcome = MailSendJob(common, MailSendJob::EmailSenders(senderHooks))
                                                 .Run(input, MailSettingsRow(), {mailbox}, hooks, {});
        ours = std::min(ours, timer.elapsed() / 1000.0);
        oursCpu = std::min(oursCpu, BenchCpu::Seconds() - cpuBefore);
        if (!outcome.success) {
            std::fprintf(stderr, "the run did not deliver every message: %s\n", qPrintable(outcome.status));
            return 1;
        }
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELMARK_BENCH_SMTPLIB_SEND), QString::number(server.port),
                                                          prepared.path(), QString::number(count)});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            std::fprintf(stderr, "smtplib did not finish\n");
            return 1;
        }
        const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
        smtplib = std::min(smtplib, figures.value(0).toDouble());
        smtplibCpu = std::min(smtplibCpu, figures.value(1).toDouble());
    }
    std::printf("personalised mail run, %d recipients, best of three: %.2f s (messages of %lld bytes; writing them alone one by one "
                "%.2f s); smtplib over one connection: %.2f s (messages of %lld bytes) (%.2fx); CPU a mail %.2f ms "
                "against smtplib's %.2f ms (%.2fx)\n",
                count, ours, server.MeanSize(1, count), writing, smtplib, server.MeanSize(count + 1, 2 * count), ours / smtplib, oursCpu * 1000 / count,
                smtplibCpu * 1000 / count, oursCpu / smtplibCpu);
    return ours <= 2 * smtplib && oursCpu <= 2 * smtplibCpu ? 0 : 2;
}
