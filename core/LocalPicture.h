#pragma once
// A picture file on the local disk, read only when that is harmless: the HTML of a mail or a
// record names any path it likes (a device, a FIFO, a huge file), and showing it must never block,
// read without end or fill the memory. No widgets.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QUrl;

namespace LocalPicture {

// Far beyond a picture put in a mail or a record, and still read at once.
inline constexpr qint64 MaxFileSize = 20 * 1024 * 1024;
// What the local files one document names take together: three of the largest pictures. A record
// naming thousands of files would otherwise hold its editor for seconds.
inline constexpr qint64 MaxDocumentBytes = 3 * MaxFileSize;

// The local files one document reads at most; the pictures it names past them show as marks.
inline constexpr int MaxDocumentFiles = 256;

struct File
{
    QByteArray bytes;
    // As QImageReader names it, from the content ("png", "jpeg", ...).
    QByteArray format;
};

// The whole file when it is a regular file of 1 to maxBytes (at most MaxFileSize) bytes on a file
// system that stores files; nothing for anything else. A device, FIFO, socket or directory is never
// opened, nor a file of the kernel's own (/proc, /sys and the like: their sizes are made up).
std::optional<QByteArray> ReadFile(const QString &path, qint64 maxBytes = MaxFileSize);
// The file's bytes as ReadFile gives them, when they hold a picture; nothing for anything else.
std::optional<File> Read(const QString &path);
// The picture the bytes hold as a file of its own; nothing when they hold none.
std::optional<File> AsPicture(const QByteArray &bytes);
// The picture itself; a null image where Read gives nothing, the picture cannot be decoded or is
// larger than DocumentResources::MaxPicturePixels.
QImage Load(const QString &path);

// The user chose this file as a picture himself in this run (插入图片): it goes into a mail or a
// page unasked. Any other local file a document names (an imported record, another user's) is
// asked about first.
void NoteChosenByUser(const QString &path);
bool ChosenByUser(const QString &path);

// The local path a picture's address names: a "file:" address in any case, or an absolute path.
// Empty for any other address; a relative one too, which would be read from the working folder.
QString PathOf(const QUrl &address);

// The local files of one document, read for it within MaxDocumentBytes together and at most
// MaxDocumentFiles of them: a file larger than MaxFileSize or than what is left is not read at
// all, and what is read is spent, picture or not. Past the last file nothing is looked at.
class DocumentFiles
{
public:
    // As ReadFile, within what is left; each call spends one of the files.
    std::optional<QByteArray> Read(const QString &path);
    qint64 BytesLeft() const { return bytesLeft_; }
    bool FilesLeft() const { return filesLeft_ > 0; }
    // A new document: the whole bound again.
    void Reset()
    {
        bytesLeft_ = MaxDocumentBytes;
        filesLeft_ = MaxDocumentFiles;
    }

private:
    qint64 bytesLeft_ = MaxDocumentBytes;
    int filesLeft_ = MaxDocumentFiles;
};

} // namespace LocalPicture
