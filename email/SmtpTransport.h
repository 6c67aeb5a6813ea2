#pragma once
// Delivery of prepared messages to one SMTP server over one connection: opened by the first
// message, kept for the next ones, opened anew when it broke, the server closed it or a
// transaction failed, ended (QUIT) by Close. A transaction the server accepted leaves it ready
// for the next one, and one that failed closes it, so no RSET is needed. Runs on a worker
// thread; `abort` ends a delivery from any thread.

#include "email/CurlSession.h"
#include "email/SmtpEnvelope.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

struct SmtpServer
{
    QString host;
    int port = 25;
    // Empty: no authentication.
    QString user;
    QString password;
    ServerTrust trust;
};

struct SmtpOutcome
{
    // Unanswered: the server acknowledged the whole message through its final dot and its
    // answer was lost (the connection broke or the server kept silent): it may have taken the
    // message. Bytes it never acknowledged make an ordinary failure: it cannot have taken it.
    enum class Stage { Delivered, Connecting, Transaction, Unanswered };
    // Where the attempt ended: delivered, or the stage that failed.
    Stage stage = Stage::Delivered;
    // The reason of a failure: the server's reply when it refused, else the network's.
    QString message;
    // The user's word the connection needs (the password in clear, a certificate).
    TrustQuestion question;
};

class SmtpTransport
{
public:
    virtual ~SmtpTransport() = default;
    virtual SmtpOutcome Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                                const QByteArray &message, const std::atomic_bool &abort) = 0;
    // Ends the connection; blocks while the server answers QUIT.
    virtual void Close() {}
    // The connection's states and bytes, reported on the delivering thread.
    virtual void SetEvents(CurlSession::Events) {}
};

// libcurl opens the connection (STARTTLS whenever the server offers it, required before a
// password unless the user allowed it in clear; TLS from the start on port 465; the certificate
// checked; the login); the transactions are our own commands over it, a handful of calls each.
class CurlSmtpTransport : public SmtpTransport
{
public:
    // How long a server may take no byte and send none before the message is given up.
    static constexpr int DefaultStallSeconds = 60;

    explicit CurlSmtpTransport(int stallSeconds = DefaultStallSeconds);
    ~CurlSmtpTransport() override;
    SmtpOutcome Deliver(const SmtpServer &server, const QString &from, const QStringList &recipients,
                        const QByteArray &message, const std::atomic_bool &abort) override;
    void Close() override;
    void SetEvents(CurlSession::Events events) override;

    // An address that cannot stand in an SMTP command: empty, with a control character or an
    // angle bracket (either would end the command and start another).
    static bool IsUnsafeAddress(const QString &address);

private:
    CurlSession::Endpoint EndpointOf(const SmtpServer &server) const;
    // The envelope and the message over the open connection.
    SmtpOutcome Transaction(const QString &from, const QStringList &recipients, const QByteArray &message);
    // Ends the connection without a farewell; the next message connects anew.
    void Drop();

    int stallSeconds_;
    CurlSession::Events events_;
    std::unique_ptr<CurlSession::Connection> connection_;
    SmtpCapabilities capabilities_;
};
