#include "email/EmailMessage.h"

#include "core/Gbk.h"
#include "email/EncodedWords.h"
#include "email/GMimeSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace {

using GMimeSupport::Ref;

// The header's value as written by us, replacing what GMime wrote.
void SetRawValue(GMimeObject *object, const char *name, const QByteArray &value)
{
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    if (header)
        g_mime_header_set_raw_value(header, " " + value + "\n");
}

// A header field as a message carries it: "Name: value", CRLF.
QByteArray Field(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

// Display names go out as encoded words of the system's code page, written by our encoder:
// GMime's runs past the 75 characters a word may have. Nothing for an empty list.
QByteArray AddressField(const char *name, const QList<MailAddress> &addresses)
{
    if (addresses.isEmpty())
        return QByteArray();
    QList<std::pair<QString, QString>> mailboxes;
    for (const MailAddress &entry : addresses)
        mailboxes.append({entry.name, entry.address});
    return Field(name, EncodedWords::Mailboxes(mailboxes, qsizetype(qstrlen(name))));
}

// A plain ASCII subject as GMime writes it (folded, and encoded where it would read as encoded
// words); any other in our encoded words, as GMime's run past the 75 characters mail allows.
QByteArray SubjectField(const QString &subject)
{
    static constexpr char name[] = "Subject";
    const bool plain = std::all_of(subject.begin(), subject.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (!plain)
        return Field(name, EncodedWords::Encode(subject, qsizetype(sizeof(name) - 1)));
    Ref<GMimeHeaderList> headers(g_mime_header_list_new(nullptr));
    g_mime_header_list_set(headers.get(), name, subject.toUtf8().constData(), "gbk");
    return GMimeSupport::WriteHeadersDos(headers.get());
}

// The message's own headers, in the order GMime gives a message's; the body's follow them.
QByteArray MessageHeaders(const EmailMessage &message)
{
    // GLib looks the local zone up on the disk at every call; it does not change while we run.
    static GTimeZone *const local = g_time_zone_new_local();
    GDateTime *now = g_date_time_new_now(local);
    char *date = g_mime_utils_header_format_date(now);
    g_date_time_unref(now);
    QByteArray headers = Field("Date", date);
    g_free(date);
    headers += AddressField("From", {{message.FromName, message.FromAddress}});
    headers += AddressField("Reply-To", message.ReplyTo);
    headers += SubjectField(message.Subject);
    headers += AddressField("To", message.To);
    headers += AddressField("Cc", message.Cc);
    headers += Field("MIME-Version", "1.0");
    // Servers often refuse a mail without an id of its own.
    headers += Field("Message-Id", '<' + EmailMessage::MessageId(message.FromAddress) + '>');
    const QString priority = message.XPriority();
    if (!priority.isEmpty())
        headers += Field("X-Priority", priority.toLatin1());
    return headers;
}

// "image/png" as its two halves; a type without "/" is taken as its main type of an unknown kind.
std::pair<QByteArray, QByteArray> SplitType(const QString &contentType)
{
    const qsizetype slash = contentType.indexOf(u'/');
    if (slash < 0)
        return {contentType.toLatin1(), QByteArrayLiteral("octet-stream")};
    return {contentType.left(slash).toLatin1(), contentType.mid(slash + 1).toLatin1()};
}

class MimeTreeWriter
{
public:
    explicit MimeTreeWriter(const EmailMessage &message) : message_(message) {}

    // The tree under the part; nullptr with error_ set when a file cannot be read.
    GMimeObject *Build(int index)
    {
        const MailPart &part = message_.Parts[index];
        if (part.IsContainer())
            return Container(SplitType(part.contentType).second, index);
        return part.kind == MailPart::Kind::Text ? TextPart(part) : FilePart(part);
    }

    // A container of the given subtype over the parts whose parent is `index`.
    GMimeObject *Container(const QByteArray &subtype, int index)
    {
        GMimeMultipart *multipart = g_mime_multipart_new_with_subtype(subtype.constData());
        for (int child = 0; child < message_.Parts.size(); ++child) {
            if (message_.Parts[child].parent != index || child == index)
                continue;
            GMimeObject *object = Build(child);
            if (!object) {
                g_object_unref(multipart);
                return nullptr;
            }
            g_mime_multipart_add(multipart, object);
            g_object_unref(object);
        }
        return GMIME_OBJECT(multipart);
    }

    QString error;

private:
    static GMimePart *PartWithContent(const std::pair<QByteArray, QByteArray> &type, const QByteArray &bytes)
    {
        GMimePart *part = g_mime_part_new_with_type(type.first.constData(), type.second.constData());
        Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
        Ref<GMimeDataWrapper> content(
            g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part, content.get());
        g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
        return part;
    }

    GMimeObject *TextPart(const MailPart &part)
    {
        const bool gbk = part.charset.compare(QLatin1String("gbk"), Qt::CaseInsensitive) == 0;
        // Text parts travel in their canonical form, lines ending CRLF.
        QString text = part.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n"));
        QByteArray charset = QByteArrayLiteral("utf-8");
        const QByteArray bytes = gbk ? Gbk::EncodeLabelled(text, &charset) : text.toUtf8();
        GMimePart *mime = PartWithContent(SplitType(part.contentType), bytes);
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(mime), "charset", charset.constData());
        return GMIME_OBJECT(mime);
    }

    GMimeObject *FilePart(const MailPart &part)
    {
        QFile file(part.filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            error = part.filePath + QStringLiteral(": ") + file.errorString();
            return nullptr;
        }
        GMimePart *mime = PartWithContent(SplitType(part.contentType), file.readAll());
        const QString name = part.fileName.isEmpty() ? QFileInfo(part.filePath).fileName() : part.fileName;
        g_mime_part_set_filename(mime, name.toUtf8().constData());
        if (!part.disposition.isEmpty())
            g_mime_object_set_disposition(GMIME_OBJECT(mime), part.disposition.toLatin1().constData());
        if (!part.contentId.isEmpty())
            g_mime_object_set_content_id(GMIME_OBJECT(mime), part.contentId.toLatin1().constData());
        // Readers that know no RFC 2231 (filename* above) read the name in encoded words.
        if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x7f; })) {
            static constexpr char parameter[] = "\tname=";
            const auto [type, subtype] = SplitType(part.contentType);
            SetRawValue(GMIME_OBJECT(mime), "Content-Type",
                        type + '/' + subtype + ";\r\n" + parameter
                            + EncodedWords::QuotedWords(name, qsizetype(sizeof(parameter) - 1)));
        }
        return GMIME_OBJECT(mime);
    }

    const EmailMessage &message_;
};

// The MIME tree of the message's parts, a new reference; nullptr with *error set when a file
// cannot be read.
GMimeObject *BuildBody(const EmailMessage &message, QString *error)
{
    QString type = message.ContentType;
    if (type.isEmpty()) {
        const bool hasFile = std::any_of(message.Parts.begin(), message.Parts.end(),
                                         [](const MailPart &part) { return part.kind == MailPart::Kind::File; });
        type = hasFile ? QStringLiteral("multipart/mixed") : QStringLiteral("multipart/alternative");
    }
    QList<int> topLevel;
    for (int i = 0; i < message.Parts.size(); ++i) {
        if (message.Parts[i].parent < 0)
            topLevel << i;
    }
    MimeTreeWriter writer(message);
    // A message of one container of its own type is that container, not a container inside one.
    GMimeObject *body = topLevel.size() == 1 && message.Parts[topLevel.first()].contentType == type
                            ? writer.Build(topLevel.first())
                            : writer.Container(SplitType(type).second, -1);
    if (!body && error)
        *error = writer.error;
    return body;
}

} // namespace

int EmailMessage::AddPart(const MailPart &part)
{
    Parts.append(part);
    return int(Parts.size()) - 1;
}

void EmailMessage::ClearForSend()
{
    Parts.clear();
    To.clear();
    ContentType.clear();
}

QStringList EmailMessage::EnvelopeRecipients() const
{
    QStringList recipients;
    for (const QList<MailAddress> *list : {&To, &Cc, &Bcc}) {
        for (const MailAddress &entry : *list)
            recipients << entry.address;
    }
    return recipients;
}

QString EmailMessage::XPriority() const
{
    if (Priority == MailPriority::Normal)
        return QString();
    return QString::number(int(Priority) + 1);
}

QByteArray EmailMessage::MessageId(const QString &fromAddress)
{
    // The sender's domain when it is plain ASCII without anything an id cannot hold.
    QByteArray domain = fromAddress.section(u'@', -1).trimmed().toLatin1();
    static const QRegularExpression plainDomain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (!fromAddress.contains(u'@') || !plainDomain.match(QString::fromLatin1(domain)).hasMatch())
        domain = "localhost";
    return QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domain;
}

struct MimeBodyCache::Body
{
    QString contentType;
    QList<MailPart> parts;
    // As written, CRLF line ends: the body's own headers, a blank line and its content.
    QByteArray text;
};

MimeBodyCache::MimeBodyCache() = default;
MimeBodyCache::~MimeBodyCache() = default;

QByteArray EmailMessage::ToMime(QString *error, MimeBodyCache *cache) const
{
    GMimeSupport::Initialise();
    MimeBodyCache local;
    MimeBodyCache &kept = cache ? *cache : local;
    if (!kept.body_ || kept.body_->contentType != ContentType || kept.body_->parts != Parts) {
        kept.body_.reset();
        const Ref<GMimeObject> body(BuildBody(*this, error));
        if (!body)
            return QByteArray();
        kept.body_ = std::make_unique<MimeBodyCache::Body>(
            MimeBodyCache::Body{ContentType, Parts, GMimeSupport::WriteDos(body.get())});
    }
    return MessageHeaders(*this) + kept.body_->text;
}
