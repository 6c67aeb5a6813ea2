#pragma once
// Writing a settings or data file whole or not at all. The bytes go to a temporary file beside
// it, unbuffered, so that every failed or short write (a full disk) is seen at once rather than
// lost in a buffer that the close flushes unchecked; the file is synced to the disk and only then
// takes the old one's place. Whatever fails, the old file stays as it was.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

enum class FileAccess {
    Kept,      // a new file as the process creates files, a replaced one as the old one was
    OwnerOnly, // settings that hold passwords, queues of received messages
};

// The streaming form, for files written a block at a time (an export of many rows).
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path, FileAccess access = FileAccess::Kept);
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;
    // Dropped without Commit(): nothing is replaced.
    ~AtomicFileWriter() = default;

    // False once any write has failed; later writes do nothing.
    bool Write(const QByteArray &bytes);
    // Puts the file in place. The failure in the program's words, empty when the file is whole.
    QString Commit();
    // The failure so far, empty while every write went whole.
    const QString &Failure() const { return failure_; }

private:
    void Fail(const QString &reason);

    QSaveFile file_;
    QString failure_;
};

// The failure in the program's words, empty when path holds exactly bytes.
QString WriteFileAtomically(const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::Kept);
