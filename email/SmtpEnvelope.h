#pragma once
// The words of one SMTP transaction: the envelope's commands with the extensions the server
// offered, and the message as DATA carries it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the server's EHLO answer offers of what a transaction uses.
struct SmtpCapabilities
{
    // SIZE: the message's size goes with MAIL FROM, so that a server refuses a message too
    // large before it comes.
    bool size = false;
    // SMTPUTF8: addresses may carry characters beyond ASCII.
    bool utf8 = false;

    // From the server's lines as the connection opened.
    static SmtpCapabilities Of(const QList<QByteArray> &lines);
};

namespace SmtpEnvelope {

// "MAIL FROM:<address>", with SIZE when offered and SMTPUTF8 when offered and an address of
// the envelope needs it.
QByteArray MailFrom(const QString &from, const QStringList &recipients, qsizetype messageSize,
                    const SmtpCapabilities &capabilities);
// "RCPT TO:<address>".
QByteArray RcptTo(const QString &recipient);
// The mailbox as the envelope names it: trimmed, a domain beyond ASCII in its ASCII form.
QByteArray Mailbox(const QString &address);
// The message as DATA sends it: a line that begins with a dot gets a second one, and the
// lone dot that ends the data follows.
QByteArray DataOf(const QByteArray &message);

} // namespace SmtpEnvelope
