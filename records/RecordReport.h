#pragma once
// Printed records (an order, a work order) laid out by the program itself: a title and the
// record's fields as caption/value pairs, two to a line, in a QTextDocument, each record of
// several on pages of its own; printed or written as PDF. No widgets.

#include <QList>
#include <QString>
#include <QVariant>

class QTextDocument;

struct ReportRow
{
    QString caption;
    QString value;
    bool heading = false; // the caption starts one record of a report of several
    bool section = false; // the caption starts a part of a record (a line of an order)
    bool operator==(const ReportRow &) const = default;
};

struct RecordReport
{
    QString title;
    QList<ReportRow> rows;
};

// The records one after another under one title, each introduced by its own title.
RecordReport CombinedReport(const QString &title, const QList<RecordReport> &records);

// The report as HTML, every text escaped.
QString RecordReportHtml(const RecordReport &report);
// The document of the report (the caller owns it).
QTextDocument *RecordReportDocument(const RecordReport &report);
// Writes the report as a PDF file; the error text, empty on success.
QString WriteRecordReportPdf(const RecordReport &report, const QString &path);
