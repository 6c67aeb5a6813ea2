#include "core/DocumentResources.h"

#include "core/LocalPicture.h"

#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace DocumentResources {

QVariant Load(int type, const QUrl &address, LocalFiles localFiles)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    QImage picture = DataPicture(address);
    if (picture.isNull() && localFiles == LocalFiles::Pictures)
        picture = LocalPicture::Load(LocalPicture::PathOf(address));
    return picture.isNull() ? MissingPicture() : picture;
}

QImage DataPicture(const QUrl &address)
{
    if (address.scheme() != QLatin1String("data"))
        return QImage();
    const QByteArray encoded = address.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return QImage();
    const QByteArray header = encoded.left(comma).toLower();
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return QImage::fromData(header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload);
}

QImage MissingPicture()
{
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
