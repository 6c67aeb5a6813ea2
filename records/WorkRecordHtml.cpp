#include "records/WorkRecordHtml.h"

#include "core/CommonFormats.h"
#include "records/SafeMarkup.h"

#include <QDateTime>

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
        value = column == QLatin1String("Answer") ? SafeMarkup(value) : value.toHtmlEscaped();
        page.replace(QString::fromLatin1(placeholder.text), value);
    }
    return page;
}
