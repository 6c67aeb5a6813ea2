#include "core/RunMarker.h"

#include "core/DataFolder.h"
#include "core/DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

QString &DatabaseIdentity()
{
    static QString identity;
    return identity;
}

QString MarkerFolder()
{
    const QString &identity = DatabaseIdentity();
    if (identity.isEmpty())
        return DataFolder::FilePath(QStringLiteral("running"));
    return DataFolder::FilePath(QStringLiteral("running/") + identity);
}

QString MarkerPath(const QString &table, qint64 id)
{
    return MarkerFolder() + QLatin1Char('/') + table + QLatin1Char('-') + QString::number(id);
}

// The bytes a marker keeps for its notes: the answered numbers of a batch or two.
constexpr qint64 NoteRoom = 16 * 1024;
const QByteArray AnsweredNote = QByteArrayLiteral("answered ");
const QByteArray RanToEndNote = QByteArrayLiteral("ended");
const QByteArray ToldNote = QByteArrayLiteral("told");

// Writes the lines into the marker's free room (the bytes after its last note), as many whole
// lines as fit, and syncs it.
void WriteNotes(const QString &path, const QList<QByteArray> &lines)
{
    QFile marker(path);
    if (!marker.open(QIODevice::ReadWrite))
        return;
    const QByteArray content = marker.read(NoteRoom);
    const qsizetype used = content.indexOf('\0');
    if (used < 0)
        return;
    QByteArray notes;
    for (const QByteArray &line : lines) {
        if (used + notes.size() + line.size() + 1 > content.size())
            break;
        notes += line + '\n';
    }
    if (notes.isEmpty() || !marker.seek(used) || marker.write(notes) != notes.size() || !marker.flush())
        return;
    marker.close();
    DiskSync::File(path);
}

// The rows of this program's own runs that are still going on.
QSet<QString> &LiveRuns()
{
    static QSet<QString> live;
    return live;
}

// The folders made for the marker folder stand in their parents, up to the data folder.
bool SyncNewFolders(const QString &folder)
{
    const QString top = QDir::cleanPath(DataFolder::Path());
    QString child = QDir::cleanPath(folder);
    while (child.size() > top.size() && child.startsWith(top)) {
        const QString parent = QFileInfo(child).absolutePath();
        if (!DiskSync::Folder(parent))
            return false;
        child = parent;
    }
    return true;
}

// Markers of an earlier version lie in running/ itself, for whatever database the data folder
// used then: the first database connected after the update takes them, so that recovery finishes
// those runs like any other. Moved, not copied: they are read once.
void AdoptFlatMarkers()
{
    static const QRegularExpression flatMarker(QStringLiteral("^[A-Za-z_]+-\\d+$"));
    const QDir flat(DataFolder::FilePath(QStringLiteral("running")));
    if (!flat.exists())
        return;
    const QStringList names = flat.entryList(QDir::Files);
    bool moved = false;
    for (const QString &name : names) {
        if (!flatMarker.match(name).hasMatch())
            continue;
        const QString folder = MarkerFolder();
        if (!QFileInfo(folder).isDir() && (!DataFolder::MakeOwnerOnlyFolder(folder) || !SyncNewFolders(folder)))
            return;
        const QString target = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(target) ? QFile::remove(flat.filePath(name)) : QFile::rename(flat.filePath(name), target))
            moved = true;
    }
    if (moved) {
        DiskSync::Folder(MarkerFolder());
        DiskSync::Folder(flat.path());
    }
}

} // namespace

namespace RunMarker {

void UseDatabase(const QString &identity)
{
    // Only what is safe as a folder name.
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z_-]"));
    DatabaseIdentity() = QString(identity).remove(unsafe).left(64);
    if (!DatabaseIdentity().isEmpty())
        AdoptFlatMarkers();
}

QString Database()
{
    return DatabaseIdentity();
}

bool Set(const QString &table, qint64 id)
{
    const QString folder = MarkerFolder();
    const QString path = MarkerPath(table, id);
    const bool folderMade = !QFileInfo(folder).isDir();
    if (folderMade && !DataFolder::MakeOwnerOnlyFolder(folder))
        return false;
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    // The room for the run's notes, written now: a note written later on a full disk overwrites
    // blocks the file already has.
    const bool written = marker.write(QByteArray(NoteRoom, '\0')) == NoteRoom;
    marker.close();
    if (!written || marker.error() != QFileDevice::NoError || !QFileInfo::exists(path)) {
        QFile::remove(path);
        return false;
    }
    // On the disk before the run's first call: after a power cut the marker must still say that
    // this computer's run may have sent its written-ahead numbers.
    if (!DiskSync::File(path) || !DiskSync::Folder(folder) || (folderMade && !SyncNewFolders(folder))) {
        QFile::remove(path);
        return false;
    }
    LiveRuns().insert(path);
    return true;
}

QString FailureText()
{
    return QStringLiteral("无法在数据文件夹写入发送标记（磁盘已满或没有写权限），发送没有开始：\n") + MarkerFolder();
}

void Clear(const QString &table, qint64 id)
{
    const QString path = MarkerPath(table, id);
    LiveRuns().remove(path);
    QFile::remove(path);
}

void Release(const QString &table, qint64 id)
{
    LiveRuns().remove(MarkerPath(table, id));
}

bool Live(const QString &table, qint64 id)
{
    return LiveRuns().contains(MarkerPath(table, id));
}

void NoteAnswered(const QString &table, qint64 id, const QStringList &numbers)
{
    QList<QByteArray> lines;
    for (const QString &number : numbers)
        lines << AnsweredNote + number.toUtf8();
    WriteNotes(MarkerPath(table, id), lines);
}

void NoteRanToEnd(const QString &table, qint64 id)
{
    WriteNotes(MarkerPath(table, id), {RanToEndNote});
}

void NoteTold(const QString &table, qint64 id)
{
    WriteNotes(MarkerPath(table, id), {ToldNote});
}

Notes NotesOf(const QString &table, qint64 id)
{
    Notes notes;
    QFile marker(MarkerPath(table, id));
    if (!marker.open(QIODevice::ReadOnly))
        return notes;
    QByteArray content = marker.read(NoteRoom);
    if (const qsizetype end = content.indexOf('\0'); end >= 0)
        content.truncate(end);
    for (const QByteArray &line : content.split('\n')) {
        if (line.startsWith(AnsweredNote))
            notes.answered << QString::fromUtf8(line.mid(AnsweredNote.size()));
        else if (line == RanToEndNote)
            notes.ranToEnd = true;
        else if (line == ToldNote)
            notes.told = true;
    }
    return notes;
}

bool LeftBehind(const QString &table, qint64 id)
{
    const QString path = MarkerPath(table, id);
    return !LiveRuns().contains(path) && QFileInfo::exists(path);
}

QList<qint64> LeftBehindRows(const QString &table)
{
    const QString prefix = table + QLatin1Char('-');
    QList<qint64> rows;
    const QDir folder(MarkerFolder());
    for (const QString &name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name)) {
        bool isNumber = false;
        const qint64 id = name.mid(prefix.size()).toLongLong(&isNumber);
        if (isNumber && LeftBehind(table, id))
            rows << id;
    }
    return rows;
}

bool RunEnded(const QString &table, qint64 id, bool rowRunning)
{
    if (LiveRuns().contains(MarkerPath(table, id)))
        return false;
    return !rowRunning || LeftBehind(table, id);
}

} // namespace RunMarker
