#pragma once
// What the HTML viewers and editors hand a QTextDocument for an address its HTML names. Qt reads
// any address that its loadResource leaves unanswered from the disk itself (devices and FIFOs
// too), so every address gets an answer here: a picture, a picture drawn as missing, or an empty
// text. Pictures are decoded within bounds: their size is read before their pixels. No widgets.

#include <QImage>
#include <QVariant>

#include <optional>

class QUrl;

namespace DocumentResources {

enum class LocalFiles {
    // A received message: only the pictures it carries itself (data: addresses).
    Refused,
    // The user's own documents: also a local file that LocalPicture reads.
    Pictures,
};

// A larger picture shows as a mark at once: a 24-megapixel camera's photo (6000×4000) still
// shows; decoding more takes seconds and hundreds of megabytes for one picture.
inline constexpr qint64 MaxPicturePixels = 24'000'000;
// What the pictures of one document take together (256 MiB at 32 bits a pixel); a picture past
// it shows as a mark.
inline constexpr qint64 MaxDocumentPixels = 64'000'000;

// For QTextEdit/QTextBrowser::loadResource of a document with one picture: never an invalid value.
QVariant Load(int type, const QUrl &address, LocalFiles localFiles);

// The bytes of a data: address; nothing for any other address.
std::optional<QByteArray> DataBytes(const QUrl &address);

// The picture the bytes hold, decoded only when the size its header gives is known and at most
// maxPixels; else a null image.
QImage DecodeWithin(const QByteArray &bytes, qint64 maxPixels);

// Shown in place of a picture that is not loaded: never null, else Qt tries the address itself.
QImage MissingPicture();

} // namespace DocumentResources
