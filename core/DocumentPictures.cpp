#include "core/DocumentPictures.h"

#include "core/LocalPicture.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

DocumentPictures::DocumentPictures(DocumentResources::LocalFiles localFiles) : localFiles_(localFiles) {}

DocumentPictures::~DocumentPictures()
{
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
    filesRead_ = 0;
}

void DocumentPictures::Follow(QTextDocument *document)
{
    QObject::disconnect(following_);
    following_ = QObject::connect(document, &QTextDocument::contentsChange, document, [this, document] {
        if (document->isEmpty())
            Reset();
    });
}

QImage DocumentPictures::Picture(const QUrl &address)
{
    if (const std::optional<QByteArray> bytes = DocumentResources::DataBytes(address))
        return Spend(*bytes);
    if (localFiles_ != DocumentResources::LocalFiles::Pictures)
        return QImage();
    return LocalFilePicture(LocalPicture::PathOf(address));
}

QImage DocumentPictures::LocalFilePicture(const QString &path)
{
    // One file under many addresses (file://, a path, "..", links) is one file: read once.
    const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return QImage();
    const auto known = localPictures_.constFind(canonical);
    if (known != localPictures_.cend())
        return *known;
    ++filesRead_;
    const std::optional<QByteArray> bytes = files_.Read(canonical);
    const QImage picture = bytes ? Spend(*bytes) : QImage();
    localPictures_.insert(canonical, picture);
    return picture;
}

QImage DocumentPictures::Spend(const QByteArray &bytes)
{
    const QImage picture =
        DocumentResources::DecodeWithin(bytes, std::min(DocumentResources::MaxPicturePixels, pixelsLeft_));
    pixelsLeft_ -= qint64(picture.width()) * picture.height();
    return picture;
}
