/*
 * Converts work records between CSV cells and column values. On import RecordValues matches header
 * captions to columns and passes descriptions through DescriptionHtml; on export ExportRowLine
 * turns date texts into dates and ExportLine writes the cells in the order they are given.
 */
#include "records/WorkRecordCsv.h"

#include "core/CommonFormats.h"
#include "core/CsvCells.h"
#include "core/Gbk.h"
#include "records/SafeMarkup.h"

#include <QDateTime>
#include <QHash>

namespace WorkRecordCsv {

QByteArray TemplateBytes()
{
    return Gbk::EncodeWhole(TemplateLine);
}

QString DescriptionHtml(const QString &text)
{
    // The export writes the stored HTML: it comes back as it was, less anything that could run.
    if (IsMarkup(text))
        return SafeMarkup(text);
    // Escaping comes first, or the added line breaks would be escaped too; a CR LF pair is folded
    // to one LF so that it gives one break.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("<br>"));
    return html;
}

QVariantMap RecordValues(const QStringList &header, const QStringList &values)
{
    static const QHash<QString, QString> columnOfCaption{
        {QStringLiteral("题目"), QStringLiteral("Question")}, {QStringLiteral("关键字"), QStringLiteral("Keyword")},
        {QStringLiteral("描述"), QStringLiteral("Answer")},   {QStringLiteral("链接"), QStringLiteral("link")},
        {QStringLiteral("日期"), QStringLiteral("workDate")}};
    QVariantMap out;
    // Stops at the shorter list and skips unknown captions, so surplus cells are dropped; of two
    // equal captions the later one wins.
    for (qsizetype i = 0; i < header.size() && i < values.size(); ++i) {
        const QString column = columnOfCaption.value(header.at(i).trimmed());
        if (column.isEmpty())
            continue;
        const QString text = CsvCells::Plain(values.at(i));
        if (column == QLatin1String("Answer")) {
            out.insert(column, DescriptionHtml(text));
            continue;
        }
        if (column != QLatin1String("workDate")) {
            out.insert(column, text);
            continue;
        }
        if (text.isEmpty())
            continue;
        // Only the part before the first space is parsed: 2024-3-5 14:07 becomes 5 March at
        // midnight, and an unreadable date becomes ZeroDate.
        const QDate date = QDate::fromString(text.section(u' ', 0, 0), QStringLiteral("yyyy-M-d"));
        out.insert(column, QDateTime(date.isValid() ? date : ZeroDate, QTime(0, 0)));
    }
    return out;
}

QString ExportTitleLine()
{
    return QStringLiteral("题目,关键字,描述,链接,日期,资料创建时间,更新时间,更新用户");
}

QString ExportLine(const QVariantList &values)
{
    QStringList cells;
    for (const QVariant &value : values) {
        if (value.isNull()) {
            cells << QString();
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            // The time of day is dropped here.
            cells << CommonFormats::DateText(value.toDate());
            break;
        case QMetaType::Bool:
            cells << (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            cells << value.toString();
            break;
        default: {
            const QString text = value.toString();
            cells << (text.isEmpty() ? QString() : CsvCells::QuotedLine({CsvCells::FormulaSafe(text)}));
        }
        }
    }
    return cells.join(u',');
}

QString ExportRowLine(QVariantList values)
{
    // Counted from 0 these are 日期, 资料创建时间 and 更新时间 in ExportTitleLine. Text that parses becomes a
    // date and is written through DateText; text that does not is exported as text.
    for (int column : {4, 5, 6}) {
        if (column >= values.size() || values.at(column).typeId() != QMetaType::QString)
            continue;
        const QDateTime dateTime = CommonFormats::ParseDateTime(values.at(column).toString());
        if (dateTime.isValid())
            values[column] = dateTime;
    }
    return ExportLine(values);
}

} // namespace WorkRecordCsv
