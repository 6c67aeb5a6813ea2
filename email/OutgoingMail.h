#pragma once
// The composed mail turned into the run's message: a plain-text and an HTML alternative, the
// pictures the user inserted from files as inline parts referenced by content id, and the
// attached files. Only pictures inserted into this message are embedded; any other local
// picture reference (HTML from logs, records or pasted text) is dropped, so a mail never carries
// out a file the user did not choose. No widgets.

#include "email/EmailMessage.h"

#include <QSet>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace OutgoingMail {

// The paths of the pictures the user inserted from files.
using InsertedPictures = QSet<QString>;

struct Composition
{
    // The editor's whole document, with the local file references of its pictures.
    QString html;
    QString subject;
    QString senderName;
    QStringList attachments;
    // The combo "邮件级别": 0 high, 1 normal, 2 low.
    int priorityIndex = 1;
    InsertedPictures insertedPictures;
};

// Removes the local pictures that are not among the inserted ones.
void DropForeignLocalPictures(QTextDocument &document, const InsertedPictures &inserted);
// Pictures whose source begins "file:///".
int CountLocalImages(const QTextDocument &document);
// One picture part per local picture, under parent (-1: the top level); the picture's source
// becomes "cid:<index>image@pelmark", index counting every picture of the document.
void EmbedImages(QTextDocument &document, EmailMessage &message, int parent);
void AddAttachments(EmailMessage &message, const QStringList &paths);
// The message rebuilt from the composition: parts, type, subject, sender name and priority.
void Build(const Composition &composition, EmailMessage &message);

} // namespace OutgoingMail
