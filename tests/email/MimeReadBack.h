/*
 * Parses raw mail bytes once, in the constructor, and answers every query from the resulting
 * message tree. Structure and Leaves walk that tree recursively, and a part taken from Leaves or
 * LeafOfType can be handed to the static helpers for its type, parameters, bytes or text. Check
 * IsValid first, because the queries pass the message on to GMime without a null check. The
 * message and part pointers handed out belong to the tree, so they must not be freed or used after
 * this object is gone.
 */
#pragma once
// Mail text parsed again with GMime, as a receiving client would read it.

#include "core/Gbk.h"
#include "email/GMimeSupport.h"

#include <QStringDecoder>

#include <QByteArray>
#include <QString>
#include <QStringList>

class MimeReadBack
{
public:
    explicit MimeReadBack(const QByteArray &text)
    {
        // GMime has to be initialised before the first of its objects is created.
        GMimeSupport::Initialise();
        GMimeSupport::Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.constData(), size_t(text.size())));
        GMimeSupport::Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        // Stays null when the parser can't build a message, which is what IsValid reports.
        message_.reset(g_mime_parser_construct_message(parser.get(), nullptr));
    }

    bool IsValid() const { return message_ != nullptr; }
    GMimeMessage *Message() const { return message_.get(); }

    QString Subject() const { return QString::fromUtf8(g_mime_message_get_subject(message_.get())); }
    QString Header(const char *name) const
    {
        return QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(message_.get()), name));
    }
    QString Addresses(GMimeAddressType type) const
    {
        InternetAddressList *list = g_mime_message_get_addresses(message_.get(), type);
        // FALSE leaves names as readable text instead of encoded words. The string is newly
        // allocated and needs g_free after the copy, while the list still belongs to the message.
        char *text = internet_address_list_to_string(list, nullptr, FALSE);
        const QString result = QString::fromUtf8(text);
        g_free(text);
        return result;
    }

    // "multipart/mixed{multipart/alternative{text/plain,text/html},application/octet-stream}"
    QString Structure() const { return StructureOf(g_mime_message_get_mime_part(message_.get())); }

    // The leaf parts in document order.
    QList<GMimePart *> Leaves() const
    {
        QList<GMimePart *> leaves;
        CollectLeaves(g_mime_message_get_mime_part(message_.get()), leaves);
        return leaves;
    }

    static QString TypeOf(GMimeObject *object)
    {
        GMimeContentType *type = g_mime_object_get_content_type(object);
        return QString::fromUtf8(g_mime_content_type_get_media_type(type)) + u'/'
               + QString::fromUtf8(g_mime_content_type_get_media_subtype(type));
    }
    static QString Parameter(GMimeObject *object, const char *name)
    {
        return QString::fromUtf8(g_mime_object_get_content_type_parameter(object, name));
    }
    static QByteArray Content(GMimePart *part)
    {
        GMimeSupport::Ref<GMimeStream> out(g_mime_stream_mem_new());
        // Writing the wrapper out undoes the transfer encoding, so a base64 part yields its
        // original bytes.
        g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
        GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
        // The byte array belongs to the stream, so it is copied before the stream is released.
        return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    }
    // The text of a text part in its declared charset.
    static QString Text(GMimePart *part)
    {
        QStringDecoder decoder(Parameter(GMIME_OBJECT(part), "charset").toLatin1().constData());
        // A charset name that Qt has no decoder for falls back to UTF-8.
        return decoder.isValid() ? decoder.decode(Content(part)) : QString::fromUtf8(Content(part));
    }
    // Gives the first match in document order, or nullptr. The comparison is exact and
    // case-sensitive, on the "text/html" form that TypeOf builds.
    GMimePart *LeafOfType(const QString &type) const
    {
        for (GMimePart *leaf : Leaves()) {
            if (TypeOf(GMIME_OBJECT(leaf)) == type)
                return leaf;
        }
        return nullptr;
    }

private:
    // A leaf gives just its type; a multipart adds its children in braces, so one without children
    // ends in "{}".
    static QString StructureOf(GMimeObject *object)
    {
        QString text = TypeOf(object);
        if (!GMIME_IS_MULTIPART(object))
            return text;
        QStringList children;
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            children << StructureOf(g_mime_multipart_get_part(multipart, i));
        return text + u'{' + children.join(u',') + u'}';
    }
    static void CollectLeaves(GMimeObject *object, QList<GMimePart *> &leaves)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                CollectLeaves(g_mime_multipart_get_part(multipart, i), leaves);
        } else if (GMIME_IS_PART(object)) {
            // An attached message is neither a multipart nor a GMimePart, so it is left out here
            // and not searched, though StructureOf still lists its type.
            leaves << GMIME_PART(object);
        }
    }

    GMimeSupport::Ref<GMimeMessage> message_;
};
