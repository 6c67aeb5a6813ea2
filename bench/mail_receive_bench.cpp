// Receiving COUNT messages of 20 KB (default 1,000) from a loopback POP3 server into the inbox
// of an embedded database, beside curl retrieving the same messages to files one by one (each
// checked to be whole). Goal: within twice curl's time.

#include "BenchAnchor.h"

#include "core/Common.h"
#include "core/Connection.h"
#include "email/EmailReceiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The test suite's POP3 server over a folder of messages, for the life of the object.
struct Pop3ServerProcess
{
    QProcess process;
    int port = 0;

    explicit Pop3ServerProcess(const QString &folder)
    {
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELMARK_BENCH_POP3_SERVER), folder});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~Pop3ServerProcess()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

void PlaceMessages(const QString &folder, int count)
{
    const QByteArray line = QByteArray(76, 'x') + "\r\n";
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("m%1.eml").arg(i, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("From: sender@example.cn\r\nTo: me@example.cn\r\nSubject: message " + QByteArray::number(i)
                   + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + line.repeated(20 * 1024 / line.size()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir home;
    QTemporaryDir mailbox;
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");
    TCommon common;
    common.CurrentUserId = QStringLiteral("admin");
    PlaceMessages(mailbox.path(), count);

    double ours = 0;
    {
        Pop3ServerProcess server(mailbox.path());
        MailboxRow row;
        row.id = 1;
        row.pop3Addr = QStringLiteral("127.0.0.1");
        row.pop3Port = server.port;
        row.pop3User = QStringLiteral("u");
        row.pop3Password = QStringLiteral("p");
        // The loopback server offers no encryption.
        row.pop3Trust.plainLogin = true;
        QElapsedTimer timer;
        timer.start();
        EmailReceiver receiver(common, row);
        const int received = receiver.ReceiveAll();
        ours = timer.elapsed() / 1000.0;
        if (received != count || receiver.Stored != count) {
            std::fprintf(stderr, "received %d, stored %d of %d: %s\n", received, receiver.Stored, count,
                         qPrintable(receiver.LastError));
            return 1;
        }
    }

    PlaceMessages(mailbox.path(), count);
    QTemporaryDir files;
    double curl = 0;
    {
        Pop3ServerProcess server(mailbox.path());
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= count; ++i) {
            const QString file = files.filePath(QString::number(i));
            const int status = QProcess::execute(
                QStringLiteral("curl"),
                {QStringLiteral("-s"), QStringLiteral("pop3://u:p@127.0.0.1:%1/%2").arg(server.port).arg(i), QStringLiteral("-o"), file});
            // Each message as the server holds it, or the anchor compares nothing.
            if (status != 0 || QFileInfo(file).size() < 20 * 1024) {
                std::fprintf(stderr, "curl failed on message %d (exit status %d)\n", i, status);
                BenchAnchor::Fail();
                break;
            }
        }
        curl = timer.elapsed() / 1000.0;
    }
    std::printf("POP3 receive and store, %d messages of 20 KB: %.2f s; curl to files: %.2f s (%.2fx, goal: within 2x): %s\n",
                count, ours, curl, ours / curl, BenchAnchor::Verdict(ours <= 2 * curl));
    return BenchAnchor::ExitStatus();
}
