#pragma once
// The copies a saved mail keeps of its local pictures and attached files, in the data folder
// under "mail/<ID>", so that moving or deleting the user's own files loses nothing. The copies
// are made aside first and filed under the mail's ID together with its row: a failed save leaves
// neither. No widgets.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class PendingMailFiles
{
public:
    PendingMailFiles() = default;
    ~PendingMailFiles();
    PendingMailFiles(const PendingMailFiles &) = delete;
    PendingMailFiles &operator=(const PendingMailFiles &) = delete;

    // The folder of a mail's copies.
    static QString Folder(qint64 logId);
    // The copies of the deleted mails go with them.
    static void Delete(const QList<qint64> &logIds);

    // Copies every local picture of the HTML and every attached file aside. Throws SqlError
    // naming a file that cannot be copied.
    void Stage(const QString &html, const QStringList &attachments);
    // The HTML and the attached files as the mail with this ID keeps them: its copies.
    QString Html(qint64 logId) const;
    QStringList Attachments(qint64 logId) const;
    // Files the copies under the ID, the former ones kept aside until Commit. Throws SqlError.
    void Install(qint64 logId);
    // After the row's commit: the former copies go. Restore: the row was not written.
    void Commit();
    void Restore(qint64 logId);

private:
    // The copy (relative to the mail's folder) of a source file, made once per file.
    QString CopyOf(const QString &source, const QString &prefix);
    void DropStaging();

    QString staging_;
    QString replaced_;
    QString html_;
    QHash<QString, QString> copies_;
    // Per picture of the HTML, in document order: its copy (empty: not a local picture).
    QStringList pictureCopies_;
    QStringList attachmentCopies_;
};
