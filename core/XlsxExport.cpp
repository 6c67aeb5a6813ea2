/*
 * Builds a workbook in a temporary file with libxlsxwriter, then reads the finished bytes back and
 * passes them to WriteFileAtomically for the target path. Failures come back as message text, so a
 * caller tests the result for being empty. Write uses its path exactly as given; a caller that
 * wants the extension settled passes the typed name through FileName first.
 */
#include "core/XlsxExport.h"

#include "core/AtomicFileWrite.h"
#include "core/CommonFormats.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {
// QVariant::toString would give dates in ISO form, so dates and date-times take the CommonFormats
// text before the general case.
QString CellText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return CommonFormats::DateTimeText(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return CommonFormats::DateText(value.toDate());
    return value.toString();
}

// Decides by the stored type, not by the look of the text: a string "007" stays text and keeps its
// zeros, and a bool falls to the default and is written as a word.
bool IsNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

QString XlsxExport::FileName(const QString &typed)
{
    if (typed.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return typed;
    // "list.XLS" loses its last 4 characters and becomes "list.xlsx".
    if (typed.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return typed.chopped(4) + QStringLiteral(".xlsx");
    return typed + QStringLiteral(".xlsx");
}

QString XlsxExport::Write(const QAbstractItemModel &model, const QString &path, const QList<int> &columns)
{
    // Position in this list is the sheet column, its value the model column: {3, 0} puts model
    // column 3 first.
    QList<int> order = columns;
    if (order.isEmpty())
        for (int column = 0; column < model.columnCount(); ++column)
            order << column;

    // The library writes by name: the workbook is made aside and replaces a file at path only whole.
    QTemporaryFile staged(QDir::tempPath() + QStringLiteral("/pelmark-export-XXXXXX.xlsx"));
    if (!staged.open())
        return QStringLiteral("无法创建文件：") + staged.fileName();
    // The unique name stays reserved after close; the temporary file is removed when `staged` goes
    // out of scope, whichever return is taken.
    staged.close();
    const QByteArray fileName = QFile::encodeName(staged.fileName());
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return QStringLiteral("无法创建文件：") + path;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    for (int i = 0; i < order.size(); ++i) {
        const QByteArray title = model.headerData(order.at(i), Qt::Horizontal).toString().toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(i), title.constData(), bold);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int i = 0; i < order.size(); ++i) {
            const QModelIndex index = model.index(row, order.at(i));
            const QVariant sheetValue = model.data(index, SheetValueRole);
            // A role value that is valid but null still wins over the shown text, and leaves the
            // cell empty.
            const QVariant value = sheetValue.isValid() ? sheetValue : model.data(index);
            if (value.isNull())
                continue;
            if (IsNumber(value)) {
                worksheet_write_number(sheet, lxw_row_t(row + 1), lxw_col_t(i), value.toDouble(), nullptr);
            } else {
                const QByteArray text = CellText(value).toUtf8();
                worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(i), text.constData(), nullptr);
            }
        }
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so none of those
    // pointers may be used from here on.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return QStringLiteral("导出失败：") + QString::fromUtf8(lxw_strerror(error));
    // Opening again after close reaches the same file from its start, now holding the workbook.
    if (!staged.open())
        return QStringLiteral("导出失败：") + staged.errorString();
    const QString failure = WriteFileAtomically(path, staged.readAll());
    return failure.isEmpty() ? QString() : QStringLiteral("导出失败：") + failure;
}
