/*
 * Answers a document's picture requests from a budget. Load passes an address to Picture, which
 * takes data: bytes directly or goes through LocalFilePicture and its two caches; both ways end in
 * Spend, which decodes and charges the pixels. The budget and caches last until Reset, which
 * Follow ties to the document becoming empty.
 */
#include "core/DocumentPictures.h"

#include "core/LocalPicture.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

DocumentPictures::DocumentPictures(DocumentResources::LocalFiles localFiles) : localFiles_(localFiles) {}

DocumentPictures::~DocumentPictures()
{
    // The connected lambda holds this, and the document may outlive the object.
    QObject::disconnect(following_);
}

QVariant DocumentPictures::Load(int type, const QUrl &address)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    const QImage picture = Picture(address);
    return picture.isNull() ? DocumentResources::MissingPicture() : picture;
}

void DocumentPictures::Reset()
{
    pixelsLeft_ = DocumentResources::MaxDocumentPixels;
    files_.Reset();
    localPictures_.clear();
    byAddress_.clear();
    filesRead_ = 0;
}

void DocumentPictures::Follow(QTextDocument *document)
{
    // One document is followed at a time; a second call drops the first.
    QObject::disconnect(following_);
    following_ = QObject::connect(document, &QTextDocument::contentsChange, document, [this, document] {
        if (document->isEmpty())
            Reset();
    });
}

QImage DocumentPictures::Picture(const QUrl &address)
{
    // Data addresses are not cached: the same one asked for twice is decoded and charged twice.
    if (const std::optional<QByteArray> bytes = DocumentResources::DataBytes(address))
        return Spend(*bytes);
    if (localFiles_ != DocumentResources::LocalFiles::Pictures)
        return QImage();
    return LocalFilePicture(LocalPicture::PathOf(address));
}

QImage DocumentPictures::LocalFilePicture(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    // The same address again is answered without a look at the disk.
    const auto named = byAddress_.constFind(path);
    if (named != byAddress_.cend())
        return *named;
    QImage picture;
    // Past the document's last file nothing is looked at: each further picture is a mark.
    if (files_.FilesLeft()) {
        // One file under many addresses (file://, a path, "..", links) is one file: read once.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // An empty canonical path means the file does not exist; it is neither read nor counted.
        const auto known = canonical.isEmpty() ? localPictures_.cend() : localPictures_.constFind(canonical);
        if (known != localPictures_.cend()) {
            picture = *known;
        } else if (!canonical.isEmpty()) {
            ++filesRead_;
            const std::optional<QByteArray> bytes = files_.Read(canonical);
            picture = bytes ? Spend(*bytes) : QImage();
            // Failures are kept as well, so a broken file is not read again under another name.
            localPictures_.insert(canonical, picture);
        }
    }
    // Null answers are remembered too: a file that appears later shows only after Reset.
    byAddress_.insert(path, picture);
    return picture;
}

QImage DocumentPictures::Spend(const QByteArray &bytes)
{
    // With 64 million pixels, two pictures of 24 million leave 16 million. A third of 24 million
    // then comes back null and costs 0, and one of 10 million still fits.
    const QImage picture =
        DocumentResources::DecodeWithin(bytes, std::min(DocumentResources::MaxPicturePixels, pixelsLeft_));
    pixelsLeft_ -= qint64(picture.width()) * picture.height();
    return picture;
}
