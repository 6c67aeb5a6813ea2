#include "records/WorkRecordHtml.h"

#include "core/CommonFormats.h"
#include "core/LocalPicture.h"
#include "records/SafeMarkup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

QString WorkRecordDisplayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return CommonFormats::DateText(value.toDate());
    return value.toString();
}

// A local picture goes into the page itself, so the page shows it wherever it is opened; a file
// that is no picture of a kind every browser shows stays out.
QString EmbeddedPictureAddress(const std::optional<QByteArray> &bytes)
{
    static const QHash<QByteArray, QString> typeOfFormat{{"png", QStringLiteral("image/png")},
                                                        {"jpeg", QStringLiteral("image/jpeg")},
                                                        {"jpg", QStringLiteral("image/jpeg")},
                                                        {"gif", QStringLiteral("image/gif")},
                                                        {"bmp", QStringLiteral("image/bmp")}};
    const std::optional<LocalPicture::File> picture = bytes ? LocalPicture::AsPicture(*bytes) : std::nullopt;
    const QString type = picture ? typeOfFormat.value(picture->format) : QString();
    if (type.isEmpty())
        return QString();
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(picture->bytes.toBase64());
}

// The pictures of one page: each file read once however many addresses name it, the files
// together within LocalPicture::MaxDocumentBytes and LocalPicture::MaxDocumentFiles, and the
// pictures embedded at most MaxEmbeddedCharacters (a picture past any of them keeps its address,
// without its bytes).
struct PageEmbedding
{
    // Two of the largest pictures LocalPicture reads, in base64.
    static constexpr qsizetype MaxEmbeddedCharacters = 2 * LocalPicture::MaxFileSize * 4 / 3;
    QHash<QString, QString> addresses; // by canonical path
    qsizetype charactersLeft = MaxEmbeddedCharacters;
    LocalPicture::DocumentFiles files;
};

// With Leave, a file the user did not insert keeps its address and stays out of the page.
LocalPictureSource PagePictures(OutgoingPictures::Others others, PageEmbedding &embedding)
{
    return [others, &embedding](const QString &address) {
        const QString path = LocalPicture::PathOf(QUrl(address));
        if (others == OutgoingPictures::Others::Leave && !LocalPicture::ChosenByUser(path))
            return address;
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty())
            return QString();
        auto known = embedding.addresses.find(canonical);
        if (known == embedding.addresses.end()) {
            // A picture past what the page may still read keeps its address, unread.
            const qint64 size = QFileInfo(canonical).size();
            if (!embedding.files.FilesLeft() || (size <= LocalPicture::MaxFileSize && size > embedding.files.BytesLeft()))
                return address;
            known = embedding.addresses.insert(canonical, EmbeddedPictureAddress(embedding.files.Read(canonical)));
        }
        if (known->size() > embedding.charactersLeft)
            return address;
        embedding.charactersLeft -= known->size();
        return *known;
    };
}

} // namespace

QString WorkRecordHtmlPage(const QString &templateText, const QVariantMap &record, OutgoingPictures::Others others)
{
    PageEmbedding embedding;
    struct Placeholder
    {
        const char *text;
        const char *column;
    };
    static const Placeholder placeholders[] = {
        {"<%Question%>", "Question"},     {"<%Keyword%>", "Keyword"},       {"<%workDate%>", "workDate"},
        {"<%link%>", "link"},             {"<%CreateTime%>", "CreateTime"}, {"<%updateTime%>", "UpdateTime"},
        {"<%updateUser%>", "UpdateUser"}, {"<%Answer%>", "Answer"},
    };
    QString page = templateText;
    for (const Placeholder &placeholder : placeholders) {
        const QString column = QString::fromLatin1(placeholder.column);
        QString value = WorkRecordDisplayText(record.value(column));
        value = column == QLatin1String("Answer") ? SafeMarkup(value, PagePictures(others, embedding)) : value.toHtmlEscaped();
        page.replace(QString::fromLatin1(placeholder.text), value);
    }
    return page;
}
