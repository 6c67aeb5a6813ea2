#pragma once
// What the HTML viewers and editors hand a QTextDocument for an address its HTML names. Qt reads
// any address that its loadResource leaves unanswered from the disk itself (devices and FIFOs
// too), so every address gets an answer here: a picture, a picture drawn as missing, or an empty
// text. No widgets.

#include <QImage>
#include <QVariant>

class QUrl;

namespace DocumentResources {

enum class LocalFiles {
    // A received message: only the pictures it carries itself (data: addresses).
    Refused,
    // The user's own documents: also a local file that LocalPicture reads.
    Pictures,
};

// For QTextEdit/QTextBrowser::loadResource: never an invalid value.
QVariant Load(int type, const QUrl &address, LocalFiles localFiles);

// The picture of a data: address; a null image for any other address or bytes that are no picture.
QImage DataPicture(const QUrl &address);

// Shown in place of a picture that is not loaded: never null, else Qt tries the address itself.
QImage MissingPicture();

} // namespace DocumentResources
