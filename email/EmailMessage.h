#pragma once
// An outgoing mail as the composer builds it and the senders address it: headers, recipient
// lists and a flat list of parts in which containers ("multipart/...") hold the parts that name
// them as parent. ToMime writes it through GMime; files are read then, not when added.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct MailAddress
{
    QString name;
    QString address;
};

struct MailPart
{
    enum class Kind { Text, File };
    Kind kind = Kind::Text;
    // "multipart/alternative", "text/html", "image/png", "application/octet-stream" ...
    QString contentType;
    // Text parts: the charset their text is written in.
    QString charset;
    QString disposition;
    // Without angle brackets.
    QString contentId;
    QString fileName;
    QString filePath;
    QString text;
    // Index of the container in EmailMessage::Parts; -1 at the top level.
    int parent = -1;

    bool IsContainer() const { return contentType.startsWith(QLatin1String("multipart/")); }
    bool operator==(const MailPart &) const = default;
};

// Priorities on the scale of the priority combo: highest 0 to lowest 4.
enum class MailPriority { Highest = 0, High = 1, Normal = 2, Low = 3, Lowest = 4 };

// The parts of the last message written through it, as written. Messages of one run differ in
// their headers only (a personalised subject, the recipient), so their parts are written once, not
// once a recipient, and a file is read once a run. Parts that differ from the kept ones are
// written anew. Use it from one thread.
class MimeBodyCache
{
public:
    MimeBodyCache();
    ~MimeBodyCache();
    MimeBodyCache(const MimeBodyCache &) = delete;
    MimeBodyCache &operator=(const MimeBodyCache &) = delete;

private:
    friend class EmailMessage;
    struct Body;
    std::unique_ptr<Body> body_;
};

class EmailMessage
{
public:
    QString Subject;
    QString FromName;
    QString FromAddress;
    QList<MailAddress> ReplyTo;
    QList<MailAddress> To;
    QList<MailAddress> Cc;
    // Only in the envelope, never in the headers.
    QList<MailAddress> Bcc;
    MailPriority Priority = MailPriority::Normal;
    // Type of the top level; empty: "multipart/mixed" with a file part, else "multipart/alternative".
    QString ContentType;
    QList<MailPart> Parts;

    // The part's index.
    int AddPart(const MailPart &part);
    // Parts, To list and type, as at the start of every send.
    void ClearForSend();
    // To, Cc and blind copies: the addresses the server delivers to.
    QStringList EnvelopeRecipients() const;
    // The X-Priority value, empty for the normal priority.
    QString XPriority() const;
    // A new unique id for a message from that address (without angle brackets).
    static QByteArray MessageId(const QString &fromAddress);
    // The message text with CRLF line ends, with its own Message-ID and Date; empty with *error set when a file cannot be read.
    // A cache given takes the encoded parts from it when they are the same as this message's.
    QByteArray ToMime(QString *error, MimeBodyCache *cache = nullptr) const;
};
