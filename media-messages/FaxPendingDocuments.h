#pragma once
// A pending fax keeps copies of its documents in the data folder (FaxAwait), as pending voice
// and MMS keep theirs, so that moving or deleting the user's files before it is sent loses
// nothing. A copy goes with the last row that names it.

#include <QString>
#include <QStringList>

class TCommon;

QString FaxAwaitFolder();

struct FaxDocumentCopies
{
    QStringList paths; // the documents as the pending row names them
    QStringList made;  // the copies made now
    QString failed;    // the document that could not be copied (nothing is left behind then)
};

// Copies every document not yet in FaxAwait; documents already there stay as they are.
FaxDocumentCopies CopyFaxDocuments(const QStringList &documents);
// Removes the paths that are copies in FaxAwait; other files are never touched.
void RemoveFaxCopies(const QStringList &paths);
// Removes the copies among the path-list text's documents that no FaxSendLog row names any more.
void DropUnusedFaxCopies(TCommon &common, const QString &documentsText);
