/*
 * Builds a report's HTML in one pass over its rows, then loads it into a QTextDocument for preview
 * or PDF. Short rows are paired: the first waits until another short row completes the line, or
 * until something else forces it out half empty. A heading closes the open table and starts a new
 * one, which is how records get separate pages.
 */
#include "records/RecordReport.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <memory>

namespace {

// A value longer than this, or of several lines, takes a line of the table to itself; shorter
// ones go two to a line, so that a record of forty fields fits one page.
constexpr int HalfLineCharacters = 24;

bool TakesWholeLine(const ReportRow &row)
{
    // 24 characters still fit half a line, 25 do not.
    return row.value.contains(u'\n') || row.value.size() > HalfLineCharacters;
}

QString FieldCells(const ReportRow &row, bool wholeLine)
{
    // The value is escaped before its line breaks become tags, or those tags would show as text.
    return QStringLiteral("<td width=\"17%\"><b>") + row.caption.toHtmlEscaped() + QStringLiteral("</b></td><td")
        + (wholeLine ? QStringLiteral(" colspan=\"3\">") : QStringLiteral(" width=\"33%\">"))
        + row.value.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) + QStringLiteral("</td>");
}

QString SpanningRow(const QString &caption, const QString &background)
{
    // arg() runs before the caption is appended, so a "%1" in a caption stays as typed.
    return QStringLiteral("<tr><td colspan=\"4\" bgcolor=\"%1\"><b>").arg(background) + caption.toHtmlEscaped()
        + QStringLiteral("</b></td></tr>");
}

} // namespace

QString RecordReportHtml(const RecordReport &report)
{
    static const QString tableStart =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"%1>");
    QString html = QStringLiteral("<html><body><h3 align=\"center\">") + report.title.toHtmlEscaped() + QStringLiteral("</h3>");
    bool tableOpen = false;
    bool recordShown = false;
    const ReportRow *halfLine = nullptr;
    // Must run before anything other than a second half line is written, or the waiting row would
    // come out after it; does nothing when none waits.
    const auto endLine = [&] {
        if (halfLine)
            html += QStringLiteral("<tr>") + FieldCells(*halfLine, false) + QStringLiteral("<td></td><td></td></tr>");
        halfLine = nullptr;
    };
    for (const ReportRow &row : report.rows) {
        // Rows without a heading before them still need a table, so the first row opens one.
        if (row.heading || !tableOpen) {
            endLine();
            if (tableOpen)
                html += QStringLiteral("</table>");
            // Each record of several starts a page of its own.
            html += tableStart.arg(row.heading && recordShown ? QStringLiteral(" style=\"page-break-before: always\"") : QString());
            tableOpen = true;
            // Set after the page break was decided, so the first heading gets none and later ones
            // do.
            recordShown = recordShown || row.heading;
        }
        if (row.heading || row.section) {
            endLine();
            html += SpanningRow(row.caption, row.heading ? QStringLiteral("#d0d0d0") : QStringLiteral("#f0f0f0"));
        } else if (TakesWholeLine(row)) {
            endLine();
            html += QStringLiteral("<tr>") + FieldCells(row, true) + QStringLiteral("</tr>");
        } else if (halfLine) {
            html += QStringLiteral("<tr>") + FieldCells(*halfLine, false) + FieldCells(row, false) + QStringLiteral("</tr>");
            halfLine = nullptr;
        } else {
            // For short A, short B, long C, short D: A and B share a line, C has its own, and D
            // waits for endLine.
            halfLine = &row;
        }
    }
    endLine();
    if (tableOpen)
        html += QStringLiteral("</table>");
    return html + QStringLiteral("</body></html>");
}

RecordReport CombinedReport(const QString &title, const QList<RecordReport> &records)
{
    RecordReport combined{title, {}};
    for (const RecordReport &record : records) {
        combined.rows << ReportRow{record.title, QString(), true};
        combined.rows << record.rows;
    }
    return combined;
}

QTextDocument *RecordReportDocument(const RecordReport &report)
{
    auto *document = new QTextDocument;
    document->setHtml(RecordReportHtml(report));
    return document;
}

QString WriteRecordReportPdf(const RecordReport &report, const QString &path)
{
    // Opening the file first turns a bad path into an error text before any layout; it also
    // empties an existing file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("文件创建失败：") + path;
    probe.close();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(report.title);
    // Laid out by print() on the writer's pages, as the preview lays it out on the printer's.
    std::unique_ptr<QTextDocument> document(RecordReportDocument(report));
    document->print(&writer);
    return QString();
}
