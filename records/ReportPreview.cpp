/*
 * Shows a report in a modal print preview, laying the document out on the dialog's printer
 * whenever it asks for a paint.
 */
#include "records/ReportPreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

void PreviewRecordReport(const RecordReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog dialog(&printer, parent);
    std::unique_ptr<QTextDocument> document(RecordReportDocument(report));
    // The reference capture holds because exec() returns before the document is destroyed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { document->print(target); });
    dialog.exec();
}
