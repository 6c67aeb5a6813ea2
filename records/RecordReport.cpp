#include "records/RecordReport.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

QString RecordReportHtml(const RecordReport &report)
{
    QString html = QStringLiteral("<html><body><h2 align=\"center\">") + report.title.toHtmlEscaped()
                   + QStringLiteral("</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">");
    for (const ReportRow &row : report.rows) {
        if (row.heading) {
            html += QStringLiteral("<tr><td colspan=\"2\" bgcolor=\"#e0e0e0\"><b>") + row.caption.toHtmlEscaped()
                    + QStringLiteral("</b></td></tr>");
            continue;
        }
        html += QStringLiteral("<tr><td width=\"30%\"><b>") + row.caption.toHtmlEscaped() + QStringLiteral("</b></td><td>")
                + row.value.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table></body></html>");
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
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("文件创建失败：") + path;
    probe.close();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(report.title);
    QTextDocument document;
    document.setHtml(RecordReportHtml(report));
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    return QString();
}
