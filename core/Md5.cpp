/*
 * Hashes bytes with libmd and gives the digest as hex text.
 */
#include "core/Md5.h"

#include "core/Gbk.h"

#include <md5.h>

QString Md5Hex(const QByteArray &bytes)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &ctx);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), MD5_DIGEST_LENGTH).toHex());
}

QString Md5Hex(const QString &text)
{
    // The encoding decides the digest: other bytes than GBK would change it for Chinese text.
    return Md5Hex(Gbk::Encode(text));
}
