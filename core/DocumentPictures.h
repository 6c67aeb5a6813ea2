#pragma once
// The pictures of one document, as its viewer or editor hands them to a QTextDocument: each
// local file read once however many addresses name it, the files together within
// LocalPicture::MaxDocumentBytes and LocalPicture::MaxDocumentFiles, and the pictures within
// DocumentResources::MaxDocumentPixels.
// No widgets.

#include "core/DocumentResources.h"
#include "core/LocalPicture.h"

#include <QHash>
#include <QMetaObject>

class QTextDocument;

class DocumentPictures
{
public:
    explicit DocumentPictures(DocumentResources::LocalFiles localFiles);
    ~DocumentPictures();
    DocumentPictures(const DocumentPictures &) = delete;
    DocumentPictures &operator=(const DocumentPictures &) = delete;

    // For loadResource: never an invalid value (see DocumentResources).
    QVariant Load(int type, const QUrl &address);
    // A new document: what was read and spent is forgotten.
    void Reset();
    // Resets whenever the document is emptied: setHtml, clear and a new text all empty it first,
    // and the document then forgets the pictures it was handed.
    void Follow(QTextDocument *document);

    // How many local files were read (each at most once per document, at most
    // LocalPicture::MaxDocumentFiles).
    int FilesRead() const { return filesRead_; }

private:
    QImage Picture(const QUrl &address);
    QImage LocalFilePicture(const QString &path);
    // The picture of the bytes when it fits what is left; the pixels it takes are spent.
    QImage Spend(const QByteArray &bytes);

    const DocumentResources::LocalFiles localFiles_;
    qint64 pixelsLeft_ = DocumentResources::MaxDocumentPixels;
    LocalPicture::DocumentFiles files_;
    // By canonical path; a null image for a file that does not show.
    QHash<QString, QImage> localPictures_;
    // By the path an address names, as it names it.
    QHash<QString, QImage> byAddress_;
    int filesRead_ = 0;
    QMetaObject::Connection following_;
};
