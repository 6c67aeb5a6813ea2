#pragma once
// atftpd serving the files of a folder of the test's own on a loopback port of its own. The test
// binds the port and hands the socket to atftpd as its standard input (the inetd way), so no name
// lookup is needed where the network has nothing but loopback. Files are named by absolute path.
// atftpd stays the test's own user and group, so the tests run as any user (tftpd-hpa sets its
// groups for every request, which only root may do: run by another user it never answers).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

class TftpTestServer
{
public:
    static QString InstalledProgram()
    {
        return QStandardPaths::findExecutable(QStringLiteral("atftpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }

    explicit TftpTestServer(const QString &program = InstalledProgram())
    {
        if (program.isEmpty()) {
            unusable_ = QStringLiteral("atftpd is not installed: the test needs atftpd");
            return;
        }
        // Another TFTP server may install a program of the same name with other options.
        QProcess version;
        version.start(program, {QStringLiteral("--version")});
        version.waitForFinished(60000);
        const QString said = QString::fromLocal8Bit(version.readAllStandardOutput() + version.readAllStandardError()).trimmed();
        if (!said.startsWith(QLatin1String("atftp-"))) {
            unusable_ = program + QStringLiteral(" is not atftpd (\"") + said.left(80) + QStringLiteral("\"): the test needs atftpd");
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
        const group *userGroup = ::getgrgid(::getegid());
        // Files by absolute path, from the root; the test's own user and group.
        process_.setProgram(program);
        process_.setArguments({QStringLiteral("--user"), QString::fromLocal8Bit(user ? user->pw_name : "root"),
                               QStringLiteral("--group"), QString::fromLocal8Bit(userGroup ? userGroup->gr_name : "root"),
                               QStringLiteral("--logfile"), QStringLiteral("/dev/null"), QStringLiteral("/")});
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

// Skips the test when atftpd is missing or another server's program, and fails it when atftpd
// did not start.
#define REQUIRE_TFTP_SERVER(server)                                                                                    \
    do {                                                                                                               \
        if (!(server).Unusable().isEmpty())                                                                            \
            QSKIP(qPrintable((server).Unusable()));                                                                    \
        QVERIFY2((server).IsRunning(), "atftpd did not start");                                          \
    } while (false)
