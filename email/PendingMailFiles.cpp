/*
 * Keeps a pending mail's own copies of its pictures and attachments in a folder named after its
 * log id. Stage copies the files to a staging folder before that folder is touched, Html and
 * Attachments then give the paths as they will be under the id, and Install moves the staged
 * folder into place. After that Commit deletes the replaced folder, or Restore puts it back. The
 * destructor removes a staging folder that was not installed.
 */
#include "email/PendingMailFiles.h"

#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/FileCopy.h"
#include "core/LocalPicture.h"
#include "core/StagedFolder.h"
#include "core/Utils.h"
#include "email/HtmlDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

namespace {

QString MailFilesRoot()
{
    return DataFolder::FilePath(QStringLiteral("mail"));
}

QString CopyFailure(const QString &source, const QString &reason)
{
    return QStringLiteral("无法复制文件 %1\r\n原因：%2").arg(QDir::toNativeSeparators(source), reason);
}

// The stored copies are relative paths, so the same staged files can be addressed before and after
// the move.
QString WithFolder(qint64 logId, const QString &relative)
{
    return PendingMailFiles::Folder(logId) + QLatin1Char('/') + relative;
}

} // namespace

PendingMailFiles::~PendingMailFiles()
{
    DropStaging();
}

QString PendingMailFiles::Folder(qint64 logId)
{
    return MailFilesRoot() + QLatin1Char('/') + QString::number(logId);
}

void PendingMailFiles::Delete(const QList<qint64> &logIds)
{
    for (qint64 id : logIds) {
        // A mail without files has no folder, and its id is skipped.
        if (QFileInfo(Folder(id)).isDir())
            DeleteOwnFolderTree(Folder(id));
    }
}

void PendingMailFiles::DropStaging()
{
    if (!staging_.isEmpty())
        DeleteOwnFolderTree(staging_);
    // An empty path means that nothing is staged, so a second call does nothing.
    staging_.clear();
}

QString PendingMailFiles::CopyOf(const QString &source, const QString &prefix)
{
    const QString absolute = QFileInfo(source).absoluteFilePath();
    // Keyed by absolute path: a file used twice is copied once, and one that is both picture and
    // attachment shares the picture's copy.
    if (copies_.contains(absolute))
        return copies_.value(absolute);
    // One folder per file keeps every file's own name, also when two share it.
    const QString folder = prefix + QString::number(copies_.size());
    const QString relative = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    if (!QDir(staging_).mkpath(folder))
        throw SqlError(CopyFailure(source, QStringLiteral("无法建立文件夹")));
    const QString error = CopyFileChecked(source, staging_ + QLatin1Char('/') + relative);
    if (!error.isEmpty())
        throw SqlError(error);
    // Recorded after the copy has succeeded, so a failed file is not taken for a finished one.
    copies_.insert(absolute, relative);
    return relative;
}

void PendingMailFiles::Stage(const QString &html, const QStringList &attachments)
{
    // Stage can be called again: the earlier staging folder and lists go first.
    DropStaging();
    copies_.clear();
    pictureCopies_.clear();
    attachmentCopies_.clear();
    html_ = html;
    staging_ = StagedFolder::MakeStaging(MailFilesRoot());
    try {
        QTextDocument document;
        document.setHtml(html);
        for (const HtmlDocument::Picture &picture : HtmlDocument::Pictures(document)) {
            // Named as the editor reads it: "file:///..." or an absolute path.
            const QString path = LocalPicture::PathOf(QUrl(picture.Source()));
            const bool local = !path.isEmpty();
            // A device or FIFO named as a picture is never opened: only a picture is kept as one.
            if (local && !LocalPicture::Read(path))
                throw SqlError(CopyFailure(path, QStringLiteral("不是可读取的图片文件")));
            // A picture that is not local adds an empty entry, which keeps this list parallel to
            // the document's pictures for Html.
            pictureCopies_ << (local ? CopyOf(path, QStringLiteral("p")) : QString());
        }
        for (const QString &path : attachments)
            attachmentCopies_ << CopyOf(path, QStringLiteral("a"));
    } catch (const SqlError &) {
        // A failed copy leaves no half-filled folder behind; the error still reaches the caller.
        DropStaging();
        throw;
    }
}

QString PendingMailFiles::Html(qint64 logId) const
{
    QTextDocument document;
    document.setHtml(html_);
    const QList<HtmlDocument::Picture> pictures = HtmlDocument::Pictures(document);
    // Without local copies, or when the counts differ and entries could be paired with the wrong
    // picture, the HTML is returned exactly as it was staged.
    if (pictures.size() != pictureCopies_.size() || pictureCopies_.join(QString()).isEmpty())
        return html_;
    for (int i = 0; i < pictures.size(); ++i) {
        if (!pictureCopies_[i].isEmpty())
            HtmlDocument::SetPictureSource(document, pictures[i],
                                           QUrl::fromLocalFile(WithFolder(logId, pictureCopies_[i])).toString());
    }
    return document.toHtml();
}

QStringList PendingMailFiles::Attachments(qint64 logId) const
{
    QStringList paths;
    for (const QString &copy : attachmentCopies_)
        paths << WithFolder(logId, copy);
    return paths;
}

void PendingMailFiles::Install(qint64 logId)
{
    replaced_ = StagedFolder::Install(staging_, Folder(logId));
    // The folder now belongs to the mail, and clearing the path keeps DropStaging away from it.
    staging_.clear();
}

void PendingMailFiles::Commit()
{
    // Call this when the old files are no longer needed; Restore cannot bring them back
    // afterwards.
    if (!replaced_.isEmpty())
        DeleteOwnFolderTree(replaced_);
    replaced_.clear();
}

void PendingMailFiles::Restore(qint64 logId)
{
    // An empty staging_ tells Restore that Install went through. If Install threw, the path is
    // still set.
    StagedFolder::Restore(Folder(logId), replaced_, staging_.isEmpty());
    replaced_.clear();
}
