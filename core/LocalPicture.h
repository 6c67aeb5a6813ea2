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

struct File
{
    QByteArray bytes;
    // As QImageReader names it, from the content ("png", "jpeg", ...).
    QByteArray format;
};

// The file's bytes when it is a regular file of 1 to MaxFileSize bytes that holds a picture;
// nothing for anything else. A device, FIFO, socket or directory is never opened.
std::optional<File> Read(const QString &path);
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

} // namespace LocalPicture
