#pragma once
// A folder on a small file system of its own, filled to the last byte: what a full data folder
// does to a write, for real rather than simulated. Mounting needs the right to: root, or a user
// namespace of the test's own (PELMARK_TEST_MOUNTS_FILE_SYSTEMS in the test's source); Mounted()
// says whether it could, and a test skips without it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// The whole file, or "(unreadable)": a file that went missing never equals the old bytes.
inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class FullFolder
{
public:
    explicit FullFolder(const char *size = "256k")
    {
        if (dir_.isValid())
            mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                               (QByteArray("mode=0700,size=") + size).constData())
                       == 0;
    }
    ~FullFolder()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString &name) const { return QDir(dir_.path()).filePath(name); }

    // Takes every byte left, a page and then a byte at a time; true when a write found the file
    // system full.
    bool Fill()
    {
        const int fd = ::open(QFile::encodeName(FilePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'f');
        bool full = false;
        for (qsizetype chunk : {page.size(), qsizetype(1)}) {
            while (::write(fd, page.constData(), size_t(chunk)) == chunk) {
            }
            full = errno == ENOSPC;
        }
        ::close(fd);
        return full;
    }
    // Gives the space back.
    void Free() { QFile::remove(FilePath(QStringLiteral(".filler"))); }
    // The names in the folder but the filler: what a failed write left behind.
    QStringList Names() const
    {
        QStringList names = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
