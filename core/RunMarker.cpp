#include "core/RunMarker.h"

#include "core/DataFolder.h"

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

// The rows of this program's own runs that are still going on.
QSet<QString> &LiveRuns()
{
    static QSet<QString> live;
    return live;
}

} // namespace

namespace RunMarker {

void UseDatabase(const QString &identity)
{
    // Only what is safe as a folder name.
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z_-]"));
    DatabaseIdentity() = QString(identity).remove(unsafe).left(64);
}

QString Database()
{
    return DatabaseIdentity();
}

bool Set(const QString &table, qint64 id)
{
    const QString path = MarkerPath(table, id);
    if (!QFileInfo(MarkerFolder()).isDir())
        DataFolder::MakeOwnerOnlyFolder(MarkerFolder());
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.close();
    if (marker.error() != QFileDevice::NoError || !QFileInfo::exists(path))
        return false;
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
