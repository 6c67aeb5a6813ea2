#pragma once
// A received message as the inbox stores it, read from its raw text with GMime: the decoded
// subject, sender and recipients, the date, the mail text chosen by the body rules and the
// attachments. Every text is converted from the charset the message declares (GBK, GB18030,
// UTF-8, Big5 ...); encoded words are decoded wherever they stand in a header. No widgets.

#include "email/MailAttachmentBlob.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct ReceivedMail
{
    QString subject;
    QString fromAddress;
    QString fromName;
    QString organization;
    // The To addresses joined by ",".
    QString to;
    QDateTime date;
    // The first text/html part, else the last text part, of the message's own parts: a message
    // it carries (message/rfc822) is an attachment ".eml", never read for the text.
    QString body;
    QList<MailAttachmentBlob::Entry> attachments;

    // Nothing when the text is not a message.
    static std::optional<ReceivedMail> Parse(const QByteArray &text);
    // A text Parse refused, named for the user: "发件人：… 标题：…" from its header lines where
    // they can be read.
    static QString Describe(const QByteArray &text);
    // A header text with its encoded words decoded; raw 8-bit bytes are read as UTF-8 or GBK.
    static QString DecodeHeaderText(const QByteArray &text);
    // Bytes of the named charset as text; an unknown or missing charset is taken as UTF-8 when
    // the bytes are valid UTF-8, else as GBK.
    static QString DecodeCharset(const QByteArray &bytes, const QString &charset);
    // The attachment's name of a carried message from its title (the file name the sender gave
    // it, else its subject): a safe file name ending in ".eml", "邮件.eml" when nothing is left.
    static QString CarriedMessageFileName(const QString &title);
    // The stored text as an HTML page: unchanged when it contains "<HTML>", else wrapped.
    static QString TextToHtml(const QString &text);
    // The stored text as the inbox shows it: TextToHtml of it without <link> elements, which
    // would hide the rest of the page.
    static QString DisplayHtml(const QString &text);
};
