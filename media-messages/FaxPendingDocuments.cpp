#include "media-messages/FaxPendingDocuments.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/DataFolder.h"
#include "core/FileCopy.h"
#include "core/PathList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

bool InFaxAwait(const QString &path)
{
    const QString folder = QDir::cleanPath(FaxAwaitFolder()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(folder);
}

// The copy keeps the document's name (the service reads its type from it) in a folder of its own.
QString CopyOneFaxDocument(const QString &document)
{
    const QString folder = FaxAwaitFolder() + QStringLiteral("/Fax") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!DataFolder::MakeOwnerOnlyFolder(folder))
        return QString();
    const QString copy = folder + QLatin1Char('/') + QFileInfo(document).fileName();
    if (CopyFileChecked(document, copy).isEmpty())
        return copy;
    QDir(folder).removeRecursively();
    return QString();
}

} // namespace

QString FaxAwaitFolder()
{
    return DataFolder::FilePath(QStringLiteral("FaxAwait"));
}

FaxDocumentCopies CopyFaxDocuments(const QStringList &documents)
{
    FaxDocumentCopies copies;
    for (const QString &document : documents) {
        if (document.isEmpty() || InFaxAwait(document)) {
            copies.paths << document;
            continue;
        }
        const QString copy = CopyOneFaxDocument(document);
        if (copy.isEmpty()) {
            RemoveFaxCopies(copies.made);
            copies.made.clear();
            copies.failed = document;
            return copies;
        }
        copies.paths << copy;
        copies.made << copy;
    }
    return copies;
}

void RemoveFaxCopies(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.isEmpty() || !InFaxAwait(path))
            continue;
        QFile::remove(path);
        // The copy's own folder goes with it when nothing else is in it.
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
}

namespace {

// Whether a FaxSendLog row names the path, compared exactly. The like only narrows the rows to
// read: it takes a piece of the file name with no "|" (the path-list text doubles that one), and
// matches without regard to letter case.
bool FaxCopyNamed(TCommon &common, const QString &path)
{
    QString piece;
    for (const QString &part : QFileInfo(path).fileName().split(QLatin1Char('|')))
        piece = part.size() > piece.size() ? part : piece;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 传真文档 from FaxSendLog where 传真文档 like ? escape '!'"),
                                    {QStringLiteral("%") + SqlDialect::LikeLiteral(piece) + QStringLiteral("%")});
    while (rows.next()) {
        if (ReadPathList(rows.value(0).toString()).contains(path))
            return true;
    }
    return false;
}

} // namespace

void DropUnusedFaxCopies(TCommon &common, const QString &documentsText)
{
    QStringList unused;
    for (const QString &path : ReadPathList(documentsText)) {
        if (!path.isEmpty() && InFaxAwait(path) && !FaxCopyNamed(common, path))
            unused << path;
    }
    RemoveFaxCopies(unused);
}
