/*
 * Checks for new online notices: it downloads the index, compares its version with the stored one,
 * downloads the listed texts and hands them over as one batch. The thread's run() drives this
 * through Fetch, which parses the index into a small element tree. Fetch receives its download
 * function as an argument, so its decisions do not depend on the network; run() passes
 * HttpGetText.
 */
#include "messaging/NoticeFetch.h"

#include "core/Gbk.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

namespace Notices {

namespace {

// Just enough of a document tree for the index: element names, their text and children.
struct Element
{
    QString name;
    QString text;
    QList<Element> children;

    // The first child of that name wins. The pointer leads into this element's own list, so it
    // holds while the element lives and its children are unchanged.
    const Element *Child(const QString &childName) const
    {
        for (const Element &child : children)
            if (child.name == childName)
                return &child;
        return nullptr;
    }
    // A missing child gives 0, just like a text that is no number.
    int ChildNumber(const QString &childName) const
    {
        const Element *child = Child(childName);
        return child ? child->text.trimmed().toInt() : 0;
    }
};

// The document as a tree, read without recursion; nullopt when it is not well-formed or nests
// deeper than MaxIndexDepth.
std::optional<Element> ReadDocument(const QString &xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return std::nullopt;
    Element root;
    root.name = reader.name().toString();
    // The open elements, innermost last. Only the innermost one's children grow, so the
    // pointers to the outer ones stay valid.
    QList<Element *> open{&root};
    // The stack mirrors the nesting: for a root with one child its size goes 1, 2, 1, 0, and 0
    // means the root has closed. A syntax error yields Invalid and leaves the stack filled, which
    // the final check refuses.
    while (!open.isEmpty() && reader.readNext() != QXmlStreamReader::Invalid) {
        if (reader.isStartElement()) {
            // The root counts as a level, so 32 nested elements pass and a 33rd is refused.
            if (open.size() >= MaxIndexDepth)
                return std::nullopt;
            Element &parent = *open.last();
            parent.children.append(Element{reader.name().toString(), QString(), {}});
            // The pointer is taken after the append, which may move the earlier siblings; those
            // are closed by now and no longer on the stack.
            open.append(&parent.children.last());
        } else if (reader.isCharacters()) {
            // Text can arrive in several pieces, for example around a child element, so it is
            // added up.
            open.last()->text += reader.text();
        } else if (reader.isEndElement()) {
            open.removeLast();
        }
    }
    // The root has closed, but the rest must still be read: a second root element, for instance,
    // shows up as an error only here.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError() || !open.isEmpty())
        return std::nullopt;
    return root;
}

} // namespace

std::optional<Index> ParseIndex(const QString &xml)
{
    const std::optional<Element> document = ReadDocument(xml);
    if (!document)
        return std::nullopt;
    const Element &root = *document;
    Index index;
    index.version = root.ChildNumber(QStringLiteral("version"));
    if (const Element *files = root.Child(QStringLiteral("txtfiles")))
        for (const Element &file : files->children) {
            const Element *url = file.Child(QStringLiteral("url"));
            // Every child of txtfiles becomes an entry, whatever its name. One without a url keeps
            // an empty address, for which HttpGetText returns an empty text, so Fetch drops it.
            index.entries.append({file.ChildNumber(QStringLiteral("level")), url ? url->text.trimmed() : QString()});
        }
    return index;
}

std::optional<Batch> Fetch(const QString &indexUrl, int storedVersion, const GetText &getText)
{
    Batch batch;
    const QString text = getText(indexUrl).trimmed();
    // An index that could not be downloaded counts as nothing new: the empty batch is still
    // delivered, unlike the nullopt for a malformed one.
    if (text.isEmpty())
        return batch;
    const std::optional<Index> index = ParseIndex(text);
    if (!index)
        return std::nullopt;
    // With version 7 stored, an index of version 7 or lower brings nothing and one of version 8 is
    // fetched.
    if (storedVersion >= index->version)
        return batch;
    for (const IndexEntry &entry : index->entries) {
        const QString notice = getText(entry.url);
        if (notice.isEmpty())
            continue;
        batch.levels << entry.level;
        batch.texts << notice;
    }
    if (!batch.levels.isEmpty())
        batch.version = index->version;
    return batch;
}

QString HttpGetText(const QString &url, qint64 maxBytes, int timeoutMs)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    QNetworkAccessManager client;
    QNetworkRequest request(address);
    // Redirects are followed, but never from https down to http nor to another scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = client.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        // The announced size can stop the download before the body arrives; an unknown total is -1
        // and leaves the check to the received count. Aborting also emits finished, which ends the
        // wait below.
        if (received > maxBytes || total > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has finished already, its signal has passed and nothing would quit the loop.
    if (!reply->isFinished())
        loop.exec();
    QString text;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const QByteArray body = reply->readAll();
        // Measured once more on the body itself, so the cap does not rest on progress signals
        // alone.
        if (body.size() <= maxBytes)
            text = Gbk::Decode(body);
    }
    delete reply;
    return text;
}

} // namespace Notices

// Create it with new and do not use the pointer after the thread has finished, since the object
// then deletes itself.
Thttp_thr::Thttp_thr(const QString &indexUrl) : indexUrl_(indexUrl)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void Thttp_thr::run()
{
    // Set StoredVersion before start(). Without it 0 is assumed, so any index from version 1 up
    // counts as new.
    const int stored = StoredVersion ? StoredVersion() : 0;
    const std::optional<Notices::Batch> batch =
        Notices::Fetch(indexUrl_, stored, [](const QString &url) { return Notices::HttpGetText(url); });
    if (batch)
        emit Delivered(*batch);
}
