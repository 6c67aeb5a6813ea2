#include "core/DocumentResources.h"

#include "core/DocumentPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

namespace DocumentResources {

QVariant Load(int type, const QUrl &address, LocalFiles localFiles)
{
    DocumentPictures pictures(localFiles);
    return pictures.Load(type, address);
}

std::optional<QByteArray> DataBytes(const QUrl &address)
{
    if (address.scheme() != QLatin1String("data"))
        return std::nullopt;
    const QByteArray encoded = address.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    // Just the header is lowered, because case matters in base64. For
    // "data:text/plain;base64,QQ==" the header is "text/plain;base64" and the payload QQ== gives
    // the one byte "A".
    const QByteArray header = encoded.left(comma).toLower();
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

QImage DecodeWithin(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header alone: a few hundred bytes however large the picture.
    const QSize size = reader.size();
    // Multiplied as qint64: 50000×50000 is 2.5 billion, which would overflow an int and could slip
    // under the limit.
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    return reader.read();
}

QImage MissingPicture()
{
    // Drawn on first use; later calls share the same image.
    static const QImage picture = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::gray);
        painter.drawRect(0, 0, 15, 15);
        painter.setPen(QColor(0xC0, 0x40, 0x40));
        painter.drawLine(4, 4, 11, 11);
        painter.drawLine(11, 4, 4, 11);
        return image;
    }();
    return picture;
}

} // namespace DocumentResources
