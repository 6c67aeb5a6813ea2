/*
 * Builds the parts of an outgoing message from the editor's HTML and a list of files. Build works
 * on a scratch document: it chooses the container layout, adds the text parts, lets EmbedImages
 * add the pictures and rewrite their sources, and then takes the final HTML from that document.
 * UnreadablePictures is a separate check on the same HTML, and Build does not call it. Parts refer
 * to their container by the index AddPart returned, with -1 for the top level, so a container is
 * added before its children.
 */
#include "email/OutgoingMail.h"

#include "core/Gbk.h"
#include "core/LocalPicture.h"
#include "email/HtmlDocument.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QUrl>

namespace OutgoingMail {

namespace {

// The file a picture's source names as the editor reads it ("file:///..." or an absolute path);
// empty for any other source.
QString LocalPath(const QString &source)
{
    return LocalPicture::PathOf(QUrl(source));
}

bool IsLocalSource(const QString &source)
{
    return !LocalPath(source).isEmpty();
}

QString PictureType(const QString &path)
{
    const QString name = QMimeDatabase().mimeTypeForFile(path).name();
    // A file whose type is not an image type is labelled as plain binary data.
    return name.startsWith(QLatin1String("image/")) ? name : QStringLiteral("application/octet-stream");
}

// Parts made here hold a type and a parent; GbkTextPart adds charset and text on top.
MailPart ContainerPart(const QString &type, int parent)
{
    MailPart part;
    part.contentType = type;
    part.parent = parent;
    return part;
}

MailPart GbkTextPart(const QString &type, const QString &text, int parent)
{
    MailPart part = ContainerPart(type, parent);
    part.charset = QStringLiteral("gbk");
    part.text = text;
    return part;
}

MailPriority PriorityOf(int comboIndex)
{
    switch (comboIndex) {
    case 0: return MailPriority::High;
    case 2: return MailPriority::Low;
    // Covers 1 and also values outside the combo, such as -1 when nothing is selected.
    default: return MailPriority::Normal;
    }
}

} // namespace

QStringList UnreadablePictures(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList unreadable;
    for (const HtmlDocument::Picture &picture : HtmlDocument::Pictures(document)) {
        // Pictures with other sources, such as web addresses, are not read and stay as they are in
        // the mail.
        if (!IsLocalSource(picture.Source()))
            continue;
        const QString path = LocalPath(picture.Source());
        // Only a picture goes out as one: any other local file named in the HTML is refused.
        if (!LocalPicture::Read(path) && !unreadable.contains(path))
            unreadable << path;
    }
    return unreadable;
}

int CountLocalImages(const QTextDocument &document)
{
    int count = 0;
    for (const HtmlDocument::Picture &picture : HtmlDocument::Pictures(document))
        count += IsLocalSource(picture.Source()) ? 1 : 0;
    return count;
}

void EmbedImages(QTextDocument &document, EmailMessage &message, int parent)
{
    // Taken once before the loop, which changes sources in the same document.
    const QList<HtmlDocument::Picture> pictures = HtmlDocument::Pictures(document);
    for (int i = 0; i < pictures.size(); ++i) {
        if (!IsLocalSource(pictures[i].Source()))
            continue;
        const QString path = LocalPath(pictures[i].Source());
        // The index counts skipped pictures too: with a web picture first and two local ones after
        // it, the ids start with 1 and 2. A file shown twice becomes two parts with different ids.
        const QString contentId = QString::number(i) + QStringLiteral("image@pelmark");
        MailPart part;
        part.kind = MailPart::Kind::File;
        part.contentType = PictureType(path);
        part.disposition = QStringLiteral("inline");
        part.contentId = contentId;
        part.filePath = path;
        part.fileName = QFileInfo(path).fileName();
        part.parent = parent;
        message.AddPart(part);
        // Changes the document, so the caller must take its HTML after this call.
        HtmlDocument::SetPictureSource(document, pictures[i], QStringLiteral("cid:") + contentId);
    }
}

void AddAttachments(EmailMessage &message, const QStringList &paths)
{
    for (const QString &path : paths) {
        MailPart part;
        part.kind = MailPart::Kind::File;
        part.contentType = QStringLiteral("application/octet-stream");
        part.disposition = QStringLiteral("attachment");
        part.filePath = path;
        part.fileName = QFileInfo(path).fileName();
        message.AddPart(part);
    }
}

void Build(const Composition &composition, EmailMessage &message)
{
    QTextDocument scratch;
    scratch.setHtml(composition.html);
    // Has to come before the type, subject and parts are set, since it resets the message.
    message.ClearForSend();
    int pictureParent = -1;
    int alternativeParent = -1;
    // With local pictures but no attachments the message itself is the related container, and both
    // parents stay -1. With attachments a related part is added to hold the text and the pictures,
    // which keeps the attachments outside that group. For one picture and one file the parts come
    // in the order related, alternative, plain text, HTML, picture, attachment.
    if (CountLocalImages(scratch) > 0) {
        if (composition.attachments.isEmpty())
            message.ContentType = QStringLiteral("multipart/related");
        else
            pictureParent = alternativeParent =
                message.AddPart(ContainerPart(QStringLiteral("multipart/related"), -1));
    }
    const int alternative = message.AddPart(ContainerPart(QStringLiteral("multipart/alternative"), alternativeParent));
    message.Subject = composition.subject;
    message.FromName = composition.senderName;
    // A picture has no place in the plain text: its object mark would reach the reader as a box.
    const QString plain = HtmlDocument::BodyInnerText(scratch).remove(QChar::ObjectReplacementCharacter);
    // The plain text goes before the HTML because mail readers take the last alternative they can
    // show as the preferred one.
    message.AddPart(GbkTextPart(QStringLiteral("text/plain"), plain, alternative));
    // Added empty to hold its place before the pictures; its text is known after their sources
    // have become cid references. The index is kept because the list still grows.
    const int html = message.AddPart(GbkTextPart(QStringLiteral("text/html"), QString(), alternative));
    EmbedImages(scratch, message, pictureParent);
    // The HTML goes out in GBK (GB18030 when GBK lacks a character); its own declaration must say so.
    QString documentHtml = scratch.toHtml();
    QByteArray charset;
    // Called for the charset label; the encoded bytes are not used here.
    Gbk::EncodeLabelled(documentHtml, &charset);
    // Matches the declaration as toHtml writes it. If that text is not found, the HTML stays
    // unchanged.
    message.Parts[html].text = documentHtml.replace(QLatin1String("<meta charset=\"utf-8\""),
                                                    QLatin1String("<meta charset=\"%1\"").arg(QLatin1String(charset)));
    AddAttachments(message, composition.attachments);
    message.Priority = PriorityOf(composition.priorityIndex);
}

} // namespace OutgoingMail
