#include "email/ReceivedMail.h"

#include "core/Gbk.h"
#include "email/EncodedWords.h"
#include "email/GMimeSupport.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

using GMimeSupport::Ref;

// Parser options that read undeclared 8-bit header bytes as UTF-8, else GBK.
GMimeParserOptions *ReceivedParserOptions()
{
    static GMimeParserOptions *options = [] {
        GMimeSupport::Initialise();
        GMimeParserOptions *created = g_mime_parser_options_new();
        const char *charsets[] = {"utf-8", "gb18030", nullptr};
        g_mime_parser_options_set_fallback_charsets(created, charsets);
        g_mime_parser_options_set_rfc2047_compliance_mode(created, GMIME_RFC_COMPLIANCE_LOOSE);
        return created;
    }();
    return options;
}

QString TakeUtf8(char *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Adjacent encoded words of one charset joined in every header of the object, before GMime
// decodes names, subjects and file names from them.
void MergeEncodedWords(GMimeObject *object)
{
    GMimeHeaderList *headers = g_mime_object_get_header_list(object);
    for (int i = 0; headers && i < g_mime_header_list_get_count(headers); ++i) {
        GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
        const QByteArray raw(g_mime_header_get_raw_value(header));
        if (!raw.contains("=?"))
            continue;
        const QByteArray merged = EncodedWords::MergeAdjacent(raw);
        if (merged != raw)
            g_mime_header_set_raw_value(header, merged.constData());
    }
}

QByteArray RawHeader(GMimeObject *object, const char *name)
{
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    return header ? QByteArray(g_mime_header_get_raw_value(header)) : QByteArray();
}


QByteArray DecodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return QByteArray();
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

bool IsAttachment(GMimePart *part)
{
    if (g_mime_part_is_attachment(part))
        return true;
    return g_mime_part_get_filename(part) != nullptr && !GMIME_IS_TEXT_PART(part);
}

QString FirstMailbox(InternetAddressList *list, QString *name)
{
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        if (name)
            *name = QString::fromUtf8(internet_address_get_name(address));
        return QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
    return QString();
}

QString JoinedAddresses(InternetAddressList *list)
{
    QStringList addresses;
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            addresses << QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
    return addresses.join(u',');
}

// A picture the HTML refers to by "cid:": shown in place as a data URL, so that the stored text
// carries it and the inbox fetches nothing.
void ShowInlinePicture(QString &html, GMimePart *part)
{
    const char *contentId = g_mime_object_get_content_id(GMIME_OBJECT(part));
    GMimeContentType *type = g_mime_object_get_content_type(GMIME_OBJECT(part));
    if (!contentId || !*contentId || !g_mime_content_type_is_type(type, "image", "*"))
        return;
    // Whole references only: "cid:a" is not the start of "cid:a.b", another picture's.
    const QRegularExpression reference(QStringLiteral("cid:") + QRegularExpression::escape(QString::fromUtf8(contentId))
                                           + QStringLiteral("(?=$|[\"'\\s<>)])"),
                                       QRegularExpression::CaseInsensitiveOption);
    QList<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(html); it.hasNext();)
        matches << it.next();
    if (matches.isEmpty())
        return;
    const QString url = QStringLiteral("data:image/%1;base64,")
                            .arg(QString::fromLatin1(g_mime_content_type_get_media_subtype(type)).toLower())
                        + QString::fromLatin1(DecodedContent(part).toBase64());
    for (qsizetype i = matches.size() - 1; i >= 0; --i)
        html.replace(matches[i].capturedStart(), matches[i].capturedLength(), url);
}

// The decoded text of the first header line of the name (lower case) in a raw message, read
// without a parser: of a text the parser refused, or of a carried message not yet parsed.
QString HeaderLineText(const QByteArray &text, const QByteArray &name)
{
    const qsizetype headerEnd = text.indexOf("\n\r\n") >= 0 ? text.indexOf("\n\r\n") : text.indexOf("\n\n");
    const QList<QByteArray> lines = text.left(headerEnd < 0 ? text.size() : headerEnd).split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 && line.left(colon).trimmed().toLower() == name)
            return ReceivedMail::DecodeHeaderText(line.mid(colon + 1).trimmed());
    }
    return QString();
}

// A message carried in a transfer encoding (base64, which RFC 2046 does not allow there): GMime
// keeps it as a plain part, which is kept as the carried message it holds.
bool IsEncodedMessage(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    return g_mime_content_type_is_type(type, "message", "rfc822") || g_mime_content_type_is_type(type, "message", "global");
}

// The message's own parts in order: multiparts are walked, a message it carries (a forwarded
// mail, the original of a bounce) is one part of its own.
QList<GMimeObject *> OwnParts(GMimeObject *top)
{
    QList<GMimeObject *> parts;
    // Pending objects, the next one last; no recursion, however deep the nesting.
    QList<GMimeObject *> pending;
    if (top)
        pending << top;
    while (!pending.isEmpty()) {
        GMimeObject *object = pending.takeLast();
        if (!GMIME_IS_MULTIPART(object)) {
            parts << object;
            continue;
        }
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
            pending << g_mime_multipart_get_part(multipart, i);
    }
    return parts;
}

// The file name the sender gave the part, if any.
QString GivenFileName(GMimeObject *object)
{
    const char *name = g_mime_object_get_content_disposition_parameter(object, "filename");
    if (!name || !*name)
        name = g_mime_object_get_content_type_parameter(object, "name");
    return name ? QString::fromUtf8(name).trimmed() : QString();
}

// A message carried whole (message/rfc822) as an attachment: its text, named by the sender's
// file name, else by its subject, made safe.
std::optional<MailAttachmentBlob::Entry> CarriedMessage(GMimeMessagePart *part)
{
    GMimeMessage *message = g_mime_message_part_get_message(part);
    if (!message)
        return std::nullopt;
    GMimeFormatOptions *format = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message), format, out.get());
    g_mime_format_options_free(format);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    QString name = GivenFileName(GMIME_OBJECT(part));
    if (name.isEmpty())
        name = ReceivedMail::DecodeHeaderText(RawHeader(GMIME_OBJECT(message), "Subject"));
    return MailAttachmentBlob::Entry{ReceivedMail::CarriedMessageFileName(name),
                                     QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len))};
}

} // namespace

QString ReceivedMail::CarriedMessageFileName(const QString &title)
{
    // Characters no file system of the users takes, and those that would make a path.
    static const QString forbidden = QStringLiteral("<>:*\"?/\\|");
    constexpr qsizetype kLongest = 60;
    QString name;
    QString given = title.trimmed();
    if (given.endsWith(QLatin1String(".eml"), Qt::CaseInsensitive))
        given.chop(4);
    for (const QChar c : given) {
        if (name.size() >= kLongest)
            break;
        if (c.isLowSurrogate() && name.isEmpty())
            continue;
        name += forbidden.contains(c) || c.category() == QChar::Other_Control ? u'_' : c;
    }
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    // A leading or trailing dot or blank makes a hidden file or one Windows cannot open.
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    return (name.isEmpty() ? QStringLiteral("邮件") : name) + QStringLiteral(".eml");
}

QString ReceivedMail::DecodeCharset(const QByteArray &bytes, const QString &charset)
{
    QString name = charset.trimmed().toLower();
    // GB2312 and GBK texts often hold characters only GB18030, their superset, names.
    if (name == QLatin1String("gb2312") || name == QLatin1String("gbk") || name == QLatin1String("x-gbk"))
        name = QStringLiteral("gb18030");
    if (!name.isEmpty()) {
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Gbk::Decode(bytes) : text;
}

QString ReceivedMail::DecodeHeaderText(const QByteArray &text)
{
    if (text.isEmpty())
        return QString();
    char *unfolded = g_mime_utils_header_unfold(EncodedWords::MergeAdjacent(text).constData());
    const QString decoded = TakeUtf8(g_mime_utils_header_decode_text(ReceivedParserOptions(), unfolded)).trimmed();
    g_free(unfolded);
    return decoded;
}

QString ReceivedMail::Describe(const QByteArray &text)
{
    const QString from = HeaderLineText(text, "from");
    const QString subject = HeaderLineText(text, "subject");
    const QString unknown = QStringLiteral("（无法读取）");
    return QStringLiteral("发件人：") + (from.isEmpty() ? unknown : from) + QStringLiteral(" 标题：")
           + (subject.isEmpty() ? unknown : subject);
}

QString ReceivedMail::TextToHtml(const QString &text)
{
    if (text.contains(QLatin1String("<HTML>")))
        return text;
    return QStringLiteral("<HTML> <BODY>") + text + QStringLiteral(" </BODY></HTML>");
}

QString ReceivedMail::DisplayHtml(const QString &text)
{
    // Qt's HTML reader takes a <link> outside the head as an element that holds everything
    // after it, and shows none of that; a link loads nothing here, so its tags go. One pass
    // over the text, however many tags it has.
    QString html;
    html.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const qsizetype name = at + 1 < text.size() && text.at(at + 1) == u'/' ? at + 2 : at + 1;
        const qsizetype nameEnd = name + 4;
        if (nameEnd >= text.size() || QStringView(text).mid(name, 4).compare(QLatin1String("link"), Qt::CaseInsensitive) != 0)
            continue;
        const QChar after = text.at(nameEnd);
        if (!after.isSpace() && after != u'/' && after != u'>')
            continue;
        // The tag's end: the first ">" outside a quoted value.
        QChar quote;
        qsizetype end = nameEnd;
        for (; end < text.size(); ++end) {
            const QChar c = text.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        if (end >= text.size())
            break;
        html += QStringView(text).mid(copied, at - copied);
        copied = end + 1;
        at = end;
    }
    html += QStringView(text).mid(copied);
    return TextToHtml(html);
}

std::optional<ReceivedMail> ReceivedMail::Parse(const QByteArray &text)
{
    GMimeParserOptions *options = ReceivedParserOptions();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.constData(), size_t(text.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options));
    if (!message)
        return std::nullopt;
    GMimeObject *object = GMIME_OBJECT(message.get());
    MergeEncodedWords(object);
    ReceivedMail mail;
    mail.subject = DecodeHeaderText(RawHeader(object, "Subject"));
    mail.fromAddress = FirstMailbox(g_mime_message_get_from(message.get()), &mail.fromName);
    mail.organization = DecodeHeaderText(RawHeader(object, "Organization"));
    mail.to = JoinedAddresses(g_mime_message_get_to(message.get()));
    if (GDateTime *date = g_mime_message_get_date(message.get()))
        mail.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));

    bool htmlTaken = false;
    const QList<GMimeObject *> parts = OwnParts(g_mime_message_get_mime_part(message.get()));
    for (GMimeObject *current : parts)
        MergeEncodedWords(current);
    QList<GMimePart *> pictures;
    for (GMimeObject *current : parts) {
        if (GMIME_IS_MESSAGE_PART(current)) {
            if (const std::optional<MailAttachmentBlob::Entry> carried = CarriedMessage(GMIME_MESSAGE_PART(current)))
                mail.attachments << *carried;
            continue;
        }
        if (!GMIME_IS_PART(current))
            continue;
        GMimePart *part = GMIME_PART(current);
        pictures << part;
        if (IsEncodedMessage(current)) {
            const QByteArray carried = DecodedContent(part);
            const QString given = GivenFileName(current);
            mail.attachments << MailAttachmentBlob::Entry{
                CarriedMessageFileName(given.isEmpty() ? HeaderLineText(carried, "subject") : given), carried};
            continue;
        }
        if (IsAttachment(part)) {
            mail.attachments << MailAttachmentBlob::Entry{QString::fromUtf8(g_mime_part_get_filename(part)),
                                                          DecodedContent(part)};
            continue;
        }
        if (!GMIME_IS_TEXT_PART(current) || htmlTaken)
            continue;
        GMimeContentType *type = g_mime_object_get_content_type(current);
        htmlTaken = g_mime_content_type_is_type(type, "text", "html");
        mail.body = DecodeCharset(DecodedContent(part),
                                  QString::fromUtf8(g_mime_object_get_content_type_parameter(current, "charset")));
    }
    if (htmlTaken) {
        for (GMimePart *part : pictures)
            ShowInlinePicture(mail.body, part);
    }
    return mail;
}
