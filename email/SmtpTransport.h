#pragma once
// Delivery of one prepared message to one SMTP server: the connection, the optional login and
// the mail transaction. Runs on a worker thread; `abort` ends it from any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

struct SmtpServer
{
    QString host;
    int port = 25;
    // Empty: no authentication.
    QString user;
    QString password;
};

struct SmtpOutcome
{
    enum class Stage { Delivered, Connecting, Transaction };
    // Where the attempt ended: delivered, or the stage that failed.
    Stage stage = Stage::Delivered;
    // The reason of a failure: the server's reply when it refused, else the network's.
    QString message;
};

class SmtpTransport
{
public:
    virtual ~SmtpTransport() = default;
    virtual SmtpOutcome Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                                const QByteArray &message, const std::atomic_bool &abort) = 0;
};

// libcurl's SMTP: STARTTLS with a checked certificate whenever the server offers it, TLS from the
// start on port 465.
class CurlSmtpTransport : public SmtpTransport
{
public:
    SmtpOutcome Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                        const QByteArray &message, const std::atomic_bool &abort) override;
};
