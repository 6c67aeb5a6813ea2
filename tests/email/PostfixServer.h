#pragma once
// A private Postfix of Debian's package on a free loopback port, for the life of the object: its
// own configuration, queue and mailboxes in a folder of its own. Every address of example.cn
// is delivered into one Maildir, each copy marked with its envelope recipient (Delivered-To),
// so a test counts who got a message and how often. Postfix's master runs as root: elsewhere,
// or without the package, IsRunning() is false and Problem() tells why.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

class PostfixServer
{
public:
    // With a certificate and its key, a second port (tlsPort) offers STARTTLS with them.
    explicit PostfixServer(const QString &certificate = QString(), const QString &key = QString())
    {
        problem = Start(certificate, key);
        if (!problem.isEmpty())
            port = 0;
    }
    ~PostfixServer()
    {
        if (master.state() != QProcess::NotRunning) {
            master.terminate();
            if (!master.waitForFinished(10000))
                master.kill();
            master.waitForFinished(1000);
        }
    }

    bool IsRunning() const { return port > 0; }
    const QString &Problem() const { return problem; }

    // The envelope recipient of every copy delivered whose address contains `part`, sorted, once
    // at least `expected` of them arrived and no message the server took is still on its way
    // (or a minute went by).
    QStringList Delivered(const QString &part, int expected) const
    {
        QElapsedTimer waited;
        waited.start();
        QStringList recipients = Copies().filter(part);
        while ((recipients.size() < expected || !QueueEmpty()) && !waited.hasExpired(60000)) {
            QTest::qWait(100);
            recipients = Copies().filter(part);
        }
        return recipients;
    }

    // The recipients of the copies that reached the server over TLS, as its Received line says.
    QStringList DeliveredOverTls(const QString &part) const { return Copies(true).filter(part); }

    int port = 0;
    int tlsPort = 0;

private:
    static int FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    QString Start(const QString &certificate, const QString &key)
    {
        const QString postfix = QStringLiteral("/usr/sbin/postfix");
        const QString masterProgram = QStringLiteral("/usr/lib/postfix/sbin/master");
        if (!QFile::exists(postfix) || !QFile::exists(masterProgram))
            return QStringLiteral("Postfix is not installed");
        if (::geteuid() != 0)
            return QStringLiteral("Postfix's master needs root");
        const passwd *owner = ::getpwnam("postfix");
        if (!owner || !::getgrnam("postdrop"))
            return QStringLiteral("the users of Postfix are missing");
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        // Postfix's daemons drop to the postfix user and must reach their queue.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir root(dir.path());
        for (const char *folder : {"conf", "queue", "data", "mail"})
            root.mkdir(QString::fromLatin1(folder));
        for (const char *folder : {"data", "mail"}) {
            if (::chown(root.filePath(QString::fromLatin1(folder)).toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
                return QStringLiteral("cannot hand the mail folders to postfix");
        }
        port = FreePort();
        const QString base = dir.path();
        const QString mainCf = QStringLiteral(
            "compatibility_level = 3.6\n"
            "queue_directory = %1/queue\n"
            "data_directory = %1/data\n"
            "command_directory = /usr/sbin\n"
            "daemon_directory = /usr/lib/postfix/sbin\n"
            "shlib_directory = /usr/lib/postfix\n"
            "meta_directory = /etc/postfix\n"
            "mail_owner = postfix\n"
            "setgid_group = postdrop\n"
            "inet_interfaces = 127.0.0.1\n"
            "inet_protocols = ipv4\n"
            "myhostname = pelmark-test.localdomain\n"
            "mydestination =\n"
            "mynetworks = 127.0.0.0/8\n"
            "smtpd_recipient_restrictions = permit_mynetworks, reject\n"
            "maillog_file_prefixes = %1\n"
            "maillog_file = %1/maillog\n"
            "virtual_mailbox_domains = example.cn\n"
            "virtual_mailbox_base = %1/mail\n"
            "virtual_mailbox_maps = static:box/\n"
            "virtual_uid_maps = static:%2\n"
            "virtual_gid_maps = static:%3\n")
                                   .arg(base)
                                   .arg(owner->pw_uid)
                                   .arg(owner->pw_gid);
        QString masterCf = QStringLiteral("127.0.0.1:%1 inet n - n - - smtpd\n").arg(port);
        if (!certificate.isEmpty()) {
            tlsPort = FreePort();
            masterCf += QStringLiteral("127.0.0.1:%1 inet n - n - - smtpd -o smtpd_tls_security_level=may "
                                       "-o smtpd_tls_received_header=yes -o smtpd_tls_cert_file=%2 -o smtpd_tls_key_file=%3\n"
                                       "tlsmgr unix - - n 1000? 1 tlsmgr\n")
                            .arg(tlsPort)
                            .arg(certificate, key);
        }
        masterCf += QStringLiteral(
            "cleanup unix n - n - 0 cleanup\n"
            "qmgr unix n - n 300 1 qmgr\n"
            "rewrite unix - - n - - trivial-rewrite\n"
            "bounce unix - - n - 0 bounce\n"
            "defer unix - - n - 0 bounce\n"
            "trace unix - - n - 0 bounce\n"
            "verify unix - - n - 1 verify\n"
            "flush unix n - n 1000? 0 flush\n"
            "proxymap unix - - n - - proxymap\n"
            "showq unix n - n - - showq\n"
            "error unix - - n - - error\n"
            "retry unix - - n - - error\n"
            "discard unix - - n - - discard\n"
            "virtual unix - n n - - virtual\n"
            "anvil unix - - n - 1 anvil\n"
            "scache unix - - n - 1 scache\n"
            "postlog unix-dgram n - n - 1 postlogd\n");
        if (!Write(QStringLiteral("conf/main.cf"), mainCf) || !Write(QStringLiteral("conf/master.cf"), masterCf))
            return QStringLiteral("cannot write Postfix's configuration");
        const QString conf = root.filePath(QStringLiteral("conf"));
        // "check" lays out the queue's folders with their owners.
        QProcess check;
        check.start(postfix, {QStringLiteral("-c"), conf, QStringLiteral("check")});
        if (!check.waitForFinished(30000) || check.exitCode() != 0)
            return QStringLiteral("postfix check failed");
        master.start(masterProgram, {QStringLiteral("-c"), conf, QStringLiteral("-d")});
        if (!master.waitForStarted(10000))
            return QStringLiteral("Postfix's master did not start");
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(15000)) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (probe.waitForConnected(500) && probe.waitForReadyRead(5000) && probe.readLine().startsWith("220"))
                return QString();
            if (master.state() == QProcess::NotRunning)
                return QStringLiteral("Postfix's master ended: ") + QString::fromLocal8Bit(master.readAll());
            QTest::qWait(100);
        }
        return QStringLiteral("Postfix does not answer");
    }

    bool Write(const QString &name, const QString &text) const
    {
        QFile file(QDir(dir.path()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    QStringList Copies(bool overTlsOnly = false) const
    {
        QStringList recipients;
        const QDir box(QDir(dir.path()).filePath(QStringLiteral("mail/box/new")));
        for (const QString &name : box.entryList(QDir::Files)) {
            QFile file(box.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QString recipient;
            bool overTls = false;
            while (!file.atEnd()) {
                const QByteArray line = file.readLine().trimmed();
                if (line.isEmpty())
                    break;
                if (line.startsWith("Delivered-To:"))
                    recipient = QString::fromLatin1(line.mid(13).trimmed());
                overTls = overTls || line.startsWith("(using TLS");
            }
            if (!recipient.isEmpty() && (overTls || !overTlsOnly))
                recipients << recipient;
        }
        recipients.sort();
        return recipients;
    }

    // Whether no message the server took waits in its queues (which hash into sub-folders).
    // Postfix marks a queue file complete with its owner's execute bit: one without it is a
    // message still being received, which a broken link leaves until the server times out.
    bool QueueEmpty() const
    {
        for (const char *queue : {"maildrop", "incoming", "active", "deferred", "hold"}) {
            QDirIterator files(QDir(dir.path()).filePath(QStringLiteral("queue/") + QString::fromLatin1(queue)),
                               QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                files.next();
                if (files.fileInfo().permissions() & QFile::ExeOwner)
                    return false;
            }
        }
        return true;
    }

    QTemporaryDir dir;
    QProcess master;
    QString problem;
};
