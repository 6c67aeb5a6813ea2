#include "email/SmtpEnvelope.h"

#include "core/Gbk.h"

#include <QUrl>

#include <algorithm>

SmtpCapabilities SmtpCapabilities::Of(const QList<QByteArray> &lines)
{
    SmtpCapabilities capabilities;
    for (const QByteArray &line : lines) {
        // "250-SIZE 10240000" or "250 SMTPUTF8": the keyword, then its parameters.
        if (!line.startsWith("250") || line.size() < 5)
            continue;
        const QByteArray keyword = line.mid(4).split(' ').value(0).trimmed().toUpper();
        if (keyword == "SIZE")
            capabilities.size = true;
        else if (keyword == "SMTPUTF8")
            capabilities.utf8 = true;
    }
    return capabilities;
}

namespace SmtpEnvelope {

QByteArray Mailbox(const QString &address)
{
    const QString trimmed = address.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    if (at < 0 || Gbk::IsAscii(trimmed.mid(at + 1)))
        return trimmed.toUtf8();
    // A domain of other characters has an ASCII form every server routes; one that has none
    // goes as typed, for the server to refuse.
    const QByteArray ace = QUrl::toAce(trimmed.mid(at + 1));
    return ace.isEmpty() ? trimmed.toUtf8() : trimmed.left(at).toUtf8() + '@' + ace;
}

QByteArray MailFrom(const QString &from, const QStringList &recipients, qsizetype messageSize,
                    const SmtpCapabilities &capabilities)
{
    QByteArray command = "MAIL FROM:<" + Mailbox(from) + '>';
    if (capabilities.size && messageSize > 0)
        command += " SIZE=" + QByteArray::number(messageSize);
    const bool beyondAscii = !Gbk::IsAscii(from) || std::any_of(recipients.begin(), recipients.end(),
                                                           [](const QString &address) { return !Gbk::IsAscii(address); });
    if (capabilities.utf8 && beyondAscii)
        command += " SMTPUTF8";
    return command;
}

QByteArray RcptTo(const QString &recipient)
{
    return "RCPT TO:<" + Mailbox(recipient) + '>';
}

QByteArray DataOf(const QByteArray &message)
{
    QByteArray data;
    data.reserve(message.size() + 8);
    qsizetype from = 0;
    // Every line start: the message's first byte and each byte after a line feed, bare or not,
    // so that no server reads an end of the data inside the message.
    qsizetype at = 0;
    while (at < message.size()) {
        if (message.at(at) == '.') {
            data.append(message.constData() + from, at - from);
            data.append('.');
            from = at;
        }
        const qsizetype end = message.indexOf('\n', at);
        if (end < 0)
            break;
        at = end + 1;
    }
    data.append(message.constData() + from, message.size() - from);
    data.append(message.isEmpty() || message.endsWith("\r\n") ? ".\r\n" : "\r\n.\r\n");
    return data;
}

} // namespace SmtpEnvelope
