#pragma once
// PNG pictures of any size made at once: a picture of one colour whose rows after the first are
// written as "same as above", so a 5500×5500 picture (121 MB decoded) takes a few hundred KB.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

namespace PictureBombsDetail {

inline void AppendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const quint32 length = qToBigEndian(quint32(data.size()));
    png.append(reinterpret_cast<const char *>(&length), 4);
    QByteArray typed(type, 4);
    typed += data;
    const quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    png += typed;
    png.append(reinterpret_cast<const char *>(&crc), 4);
}

} // namespace PictureBombsDetail

// An RGBA PNG of the size, every pixel of the colour.
inline QByteArray LargePictureBytes(const QSize &size, const QColor &colour)
{
    using namespace PictureBombsDetail;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits a sample
    header[9] = 6; // RGBA
    AppendChunk(png, "IHDR", header);

    QByteArray first(1 + 4 * size.width(), '\0');
    for (int x = 0; x < size.width(); ++x) {
        first[1 + 4 * x] = char(colour.red());
        first[2 + 4 * x] = char(colour.green());
        first[3 + 4 * x] = char(colour.blue());
        first[4 + 4 * x] = char(255);
    }
    QByteArray same(1 + 4 * size.width(), '\0');
    same[0] = 2; // the "up" filter: every byte as the row above
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray compressed;
    char buffer[65536];
    for (int y = 0; y <= size.height(); ++y) {
        const QByteArray &row = y == 0 ? first : same;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = y == size.height() ? 0 : uInt(row.size());
        const int flush = y == size.height() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            compressed.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

// The picture as a data: address.
inline QString DataAddress(const QByteArray &png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
