#pragma once
// The attachment column of EmailReceive: every attachment as its file name (GBK, or GB18030 when
// GBK lacks one of its characters), "|" and its bytes, back to back; then the length of each
// entry and the number of entries, 32-bit little-endian.
// A message without attachments has no blob.

#include <QByteArray>
#include <QList>
#include <QString>

namespace MailAttachmentBlob {

struct Entry
{
    QString name;
    QByteArray content;
};

// Empty for no entries. A "|" in a name becomes "_", so that a reader finds the name's end.
QByteArray Write(const QList<Entry> &entries);
// The entries; none for a blob that is empty or malformed.
QList<Entry> Read(const QByteArray &blob);

} // namespace MailAttachmentBlob
