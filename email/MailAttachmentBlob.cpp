/*
 * Packs mail attachments into one byte array and unpacks them again. Write puts the entries first
 * and their lengths and count last, so Read starts at the end, works out where the length table
 * begins and then walks the entries from the front. Both depend on the first separator ending the
 * name, which is why Write replaces that character in names.
 */
#include "email/MailAttachmentBlob.h"

#include "core/Gbk.h"

#include <QtEndian>

namespace MailAttachmentBlob {

namespace {

void AppendInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The caller must make sure that four bytes exist at the offset; the offset need not be aligned.
qint32 Int32At(const QByteArray &blob, qsizetype offset)
{
    return qFromLittleEndian<qint32>(blob.constData() + offset);
}

// The first "|" that is a character of its own, not a trailing byte of a GBK or GB18030 character
// (a four-byte character is read as two pairs).
qsizetype NameEnd(const QByteArray &entry)
{
    for (qsizetype i = 0; i < entry.size(); ++i) {
        // Read as unsigned, since a signed char would make lead bytes negative and the range test
        // below would fail.
        const auto byte = static_cast<unsigned char>(entry[i]);
        if (byte == '|')
            return i;
        if (byte >= 0x81 && byte <= 0xFE)
            ++i;
    }
    return -1;
}

} // namespace

QByteArray Write(const QList<Entry> &entries)
{
    if (entries.isEmpty())
        return QByteArray();
    QByteArray blob;
    QList<qint32> sizes;
    for (const Entry &entry : entries) {
        QString name = entry.name;
        name.replace(u'|', u'_');
        // Name "a.txt" with 3 content bytes gives 5 + 1 + 3 = 9 bytes; with one length and the
        // count the blob has 17.
        const QByteArray bytes = Gbk::EncodeWhole(name) + '|' + entry.content;
        blob += bytes;
        sizes << qint32(bytes.size());
    }
    for (qint32 size : sizes)
        AppendInt32(blob, size);
    AppendInt32(blob, qint32(sizes.size()));
    return blob;
}

QList<Entry> Read(const QByteArray &blob)
{
    if (blob.size() < 4)
        return {};
    const qint32 count = Int32At(blob, blob.size() - 4);
    // The 17-byte blob above gives 17 - 4 - 4 = 9, the end of the entry data. Widening count first
    // keeps the product from overflowing.
    const qsizetype table = blob.size() - 4 - qsizetype(count) * 4;
    if (count < 1 || table < 0)
        return {};
    QList<Entry> entries;
    qsizetype start = 0;
    for (qint32 k = 0; k < count; ++k) {
        const qint32 size = Int32At(blob, table + qsizetype(k) * 4);
        // One bad length or missing separator discards the whole result, including entries already
        // read.
        if (size < 0 || start + size > table)
            return {};
        const QByteArray entry = blob.mid(start, size);
        const qsizetype end = NameEnd(entry);
        if (end < 0)
            return {};
        entries << Entry{Gbk::DecodeWhole(entry.left(end)), entry.mid(end + 1)};
        start += size;
    }
    return entries;
}

} // namespace MailAttachmentBlob
