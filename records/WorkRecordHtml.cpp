#include "records/WorkRecordHtml.h"

#include "core/CommonFormats.h"
#include "core/LocalPicture.h"
#include "records/SafeMarkup.h"

#include <QDateTime>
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
QString EmbeddedPictureAddress(const QString &address)
{
    static const QHash<QByteArray, QString> typeOfFormat{{"png", QStringLiteral("image/png")},
                                                        {"jpeg", QStringLiteral("image/jpeg")},
                                                        {"jpg", QStringLiteral("image/jpeg")},
                                                        {"gif", QStringLiteral("image/gif")},
                                                        {"bmp", QStringLiteral("image/bmp")}};
    const std::optional<LocalPicture::File> picture = LocalPicture::Read(LocalPicture::PathOf(QUrl(address)));
    const QString type = picture ? typeOfFormat.value(picture->format) : QString();
    if (type.isEmpty())
        return QString();
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(picture->bytes.toBase64());
}

} // namespace

QString WorkRecordHtmlPage(const QString &templateText, const QVariantMap &record)
{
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
        value = column == QLatin1String("Answer") ? SafeMarkup(value, EmbeddedPictureAddress) : value.toHtmlEscaped();
        page.replace(QString::fromLatin1(placeholder.text), value);
    }
    return page;
}
