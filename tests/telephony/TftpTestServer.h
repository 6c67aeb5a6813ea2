#pragma once
// tftpd-hpa serving a folder of the test's own on a loopback port of its own. The test binds the
// port and hands the socket to in.tftpd as its standard input (the inetd way), so no name
// lookup is needed where the network has nothing but loopback. Files are named by absolute path.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

class TftpTestServer
{
public:
    static QString InstalledProgram()
    {
        return QStandardPaths::findExecutable(QStringLiteral("in.tftpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }

    explicit TftpTestServer(const QString &program = InstalledProgram())
    {
        if (program.isEmpty()) {
            unusable_ = QStringLiteral("in.tftpd is not installed: the test needs tftpd-hpa");
            return;
        }
        // Another TFTP server may install a program of the same name with other options.
        QProcess version;
        version.start(program, {QStringLiteral("-V")});
        version.waitForFinished(60000);
        const QString said = QString::fromLocal8Bit(version.readAllStandardOutput() + version.readAllStandardError()).trimmed();
        if (!said.contains(QLatin1String("tftp-hpa"))) {
            unusable_ = program + QStringLiteral(" is not tftpd-hpa's (\"") + said.left(80)
                + QStringLiteral("\"): the test needs tftpd-hpa");
            return;
        }
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        const passwd *user = ::getpwuid(::geteuid());
        // -p: plain file permissions; -u: stay the test's own user, who owns the folder.
        process_.setProgram(program);
        process_.setArguments({QStringLiteral("-p"), QStringLiteral("-u"), QString::fromLocal8Bit(user ? user->pw_name : "root")});
        const int socket = socket_;
        process_.setChildProcessModifier([socket] { ::dup2(socket, STDIN_FILENO); });
        process_.start();
        process_.waitForStarted();
    }
    ~TftpTestServer()
    {
        Stop();
        if (socket_ >= 0)
            ::close(socket_);
    }

    bool IsRunning() const { return process_.state() == QProcess::Running && port_ != 0; }
    // Why the server the tests need cannot run here; empty when it can.
    const QString &Unusable() const { return unusable_; }
    quint16 Port() const { return port_; }
    void Stop()
    {
        process_.kill();
        process_.waitForFinished();
    }

    // The absolute name the server knows the file by.
    QString Put(const QString &name, const QByteArray &content)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }
    QString PathOf(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int socket_ = -1;
    quint16 port_ = 0;
    QString unusable_;
};

// Skips the test when in.tftpd is missing or another server's, and fails it when tftpd-hpa
// did not start.
#define REQUIRE_TFTP_SERVER(server)                                                                                    \
    do {                                                                                                               \
        if (!(server).Unusable().isEmpty())                                                                            \
            QSKIP(qPrintable((server).Unusable()));                                                                    \
        QVERIFY2((server).IsRunning(), "in.tftpd (tftpd-hpa) did not start");                                          \
    } while (false)
