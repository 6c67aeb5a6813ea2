// A personalised mail run of COUNT recipients (default 1,000) to a loopback SMTP server, one
// message per recipient, beside Python's smtplib sending the same prepared messages over one
// connection. The run must take at most twice as long.

#include "email/EmailSenderBatch.h"
#include "email/MailSendJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct SmtpServerProcess
{
    QTemporaryDir folder;
    QProcess process;
    int port = 0;

    SmtpServerProcess()
    {
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELMARK_BENCH_SMTP_SERVER), folder.path()});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~SmtpServerProcess()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    SmtpServerProcess server;
    if (server.port == 0) {
        std::fprintf(stderr, "the loopback SMTP server did not start\n");
        return 1;
    }
    OutgoingMail::Composition composition;
    composition.subject = QStringLiteral("<%姓名%>，新品报价");
    composition.html = QStringLiteral("<html><body><p>&lt;%姓名%&gt;（&lt;%单位%&gt;）您好：</p>%1</body></html>")
                           .arg(QStringLiteral("<p>本公司新品上市，详情请见下表。</p>").repeated(40));
    QList<MailRecipient> recipients;
    for (int i = 0; i < count; ++i)
        recipients << MailRecipient{QStringLiteral("r%1@example.cn").arg(i), QStringLiteral("客户%1").arg(i),
                                    QStringLiteral("公司%1").arg(i), i + 1};

    EmailMessage message;
    std::vector<std::unique_ptr<BatchSender>> senders;
    auto sender = std::make_unique<EmailSender>(QStringLiteral("127.0.0.1"), server.port, QString(), QString(),
                                                QStringLiteral("me@example.cn"), QStringLiteral("me@example.cn"), false, 0);
    sender->SetMessage(&message);
    senders.push_back(std::make_unique<EmailSenderBatch>(std::move(sender)));
    MailSendRun::Hooks hooks;
    hooks.BeforeAttempt = [&](int, int, const QList<MailRecipient> &batch) {
        MailSendJob::BuildMessage(composition, &batch.first(), message);
    };
    QElapsedTimer timer;
    timer.start();
    const MailSendRun::Result result = MailSendRun::Run(recipients, 1, senders, hooks);
    const double ours = timer.elapsed() / 1000.0;
    if (result.batchesDelivered != count) {
        std::fprintf(stderr, "delivered %d of %d\n", result.batchesDelivered, count);
        return 1;
    }

    QTemporaryDir prepared;
    timer.restart();
    for (int i = 0; i < count; ++i) {
        MailSendJob::BuildMessage(composition, &recipients[i], message);
        message.FromAddress = QStringLiteral("me@example.cn");
        message.To = {{recipients[i].name, recipients[i].address}};
        QFile file(prepared.filePath(QStringLiteral("%1.eml").arg(i)));
        QFile recipient(prepared.filePath(QStringLiteral("%1.rcpt").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || !recipient.open(QIODevice::WriteOnly))
            return 1;
        QString error;
        file.write(message.ToMime(&error));
        recipient.write(recipients[i].address.toUtf8());
    }
    const double writing = timer.elapsed() / 1000.0;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELMARK_BENCH_SMTPLIB_SEND), QString::number(server.port),
                                                      prepared.path(), QString::number(count)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "smtplib did not finish\n");
        return 1;
    }
    const double smtplib = python.readAllStandardOutput().trimmed().toDouble();
    std::printf("personalised mail run, %d recipients: %.2f s (writing the messages alone %.2f s); smtplib over one "
                "connection: %.2f s (%.2fx)\n",
                count, ours, writing, smtplib, ours / smtplib);
    return ours <= 2 * smtplib ? 0 : 2;
}
