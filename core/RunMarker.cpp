#include "core/RunMarker.h"

#include "core/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString MarkerFolder()
{
    return DataFolder::FilePath(QStringLiteral("running"));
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

void Set(const QString &table, qint64 id)
{
    const QString path = MarkerPath(table, id);
    LiveRuns().insert(path);
    if (!QFileInfo::exists(MarkerFolder()))
        DataFolder::MakeOwnerOnlyFolder(MarkerFolder());
    QFile marker(path);
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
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

bool RunEnded(const QString &table, qint64 id, bool rowRunning)
{
    if (LiveRuns().contains(MarkerPath(table, id)))
        return false;
    return !rowRunning || LeftBehind(table, id);
}

} // namespace RunMarker
