#pragma once
// The composed mail turned into the run's message: a plain-text and an HTML alternative, the
// pictures of the HTML that are local files as inline parts referenced by content id, whatever
// road the HTML came by (typed, a logged or pending mail, a work record), and the attached files.
// No widgets.

#include "email/EmailMessage.h"

#include <QString>
#include <QStringList>

class QTextDocument;

namespace OutgoingMail {

struct Composition
{
    // The editor's whole document, with the local file references of its pictures.
    QString html;
    QString subject;
    QString senderName;
    QStringList attachments;
    // The combo "邮件级别": 0 high, 1 normal, 2 low.
    int priorityIndex = 1;
};

// The files of the local pictures of the HTML that cannot be read as pictures (missing, unreadable
// or not a picture), each once: the composer names them before a send.
QStringList UnreadablePictures(const QString &html);
// Pictures whose source names a local file, as the editor reads it: "file:///..." or an absolute
// path.
int CountLocalImages(const QTextDocument &document);
// One picture part per local picture, under parent (-1: the top level); the picture's source
// becomes "cid:<index>image@pelmark", index counting every picture of the document.
void EmbedImages(QTextDocument &document, EmailMessage &message, int parent);
void AddAttachments(EmailMessage &message, const QStringList &paths);
// The message rebuilt from the composition: parts, type, subject, sender name and priority.
void Build(const Composition &composition, EmailMessage &message);

} // namespace OutgoingMail
