/*
 * Wraps the openssl command line so that a test can serve TLS with a throwaway certificate and
 * compare its fingerprint. Make() must succeed before Fingerprint() or ServerArguments() are of
 * use, since both only point at the files it writes. SelfSignedServer fixes that order by its
 * member order, and the files live as long as the object.
 */
#pragma once
// A self-signed certificate for 127.0.0.1 made by the openssl tool, and its SHA-256 fingerprint
// as openssl prints it ("AB:CD:...").

#include "LoopbackServer.h"

#include <QProcess>
#include <QTemporaryDir>

struct TestCertificate
{
    // Declared first, because the two paths below are built from it.
    QTemporaryDir folder;
    QString cert = folder.filePath(QStringLiteral("cert.pem"));
    QString key = folder.filePath(QStringLiteral("key.pem"));

    // False when openssl failed.
    bool Make()
    {
        return Run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                    QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                    key, QStringLiteral("-out"), cert})
            .has_value();
    }
    QString Fingerprint() const
    {
        const std::optional<QByteArray> out =
            Run({QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"), QStringLiteral("-sha256"),
                 QStringLiteral("-in"), cert});
        // Keeps what follows the first equals sign, so "...Fingerprint=AB:CD" gives "AB:CD"; a
        // failed run gives an empty string.
        return out ? QString::fromLatin1(out->trimmed()).section(u'=', 1) : QString();
    }
    // The server's arguments.
    QStringList ServerArguments() const { return {QStringLiteral("--tls"), cert, key}; }

private:
    static std::optional<QByteArray> Run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"), arguments);
        // waitForFinished() is also false when openssl could not be started.
        if (!openssl.waitForFinished(120000) || openssl.exitCode() != 0)
            return std::nullopt;
        return openssl.readAllStandardOutput();
    }
};

// A loopback server script offering TLS with a certificate of its own, made first.
struct SelfSignedServer
{
    explicit SelfSignedServer(const char *script) : server(script, certificate.ServerArguments()) {}
    bool IsRunning() const { return made && server.IsRunning(); }

    TestCertificate certificate;
    // Initialised between certificate and server: the files must exist before the script starts
    // with their paths.
    bool made = certificate.Make();
    LoopbackServer server;
};
