#pragma once
// The record loop of the CSV imports (products, work records): the first record names the
// columns, every later one becomes a row through the caller's reader and store, with the
// mismatch question and the progress (and its cancel) after each record. No widgets.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace CsvImportText {
inline const QString Done = QStringLiteral("导入完成");
inline const QString Unfinished = QStringLiteral("导入未完成");
inline const QString Interrupted = QStringLiteral("导入被中断");
inline const QString Mismatch =
    QStringLiteral("字段数与数据数不匹配，一条记录无法导入。\r\n是否还要继续从下一条开始导入？");
} // namespace CsvImportText

struct CsvImportCallbacks
{
    // The mismatch question; true goes on with the next record.
    std::function<bool()> askContinue;
    // After each record: position and maximum; true when the user cancelled.
    std::function<bool(int position, int maximum)> progress;
    // Stores one record's values; throws SqlError.
    std::function<void(const QVariantMap &values)> store;
};

// The values of one record by the header's captions; the reason when a value does not fit.
using CsvRecordReader = std::function<QString(const QStringList &header, const QStringList &values, QVariantMap &out)>;

// Imports the text; the result to show ("导入完成", "导入未完成", "导入被中断", or "导入未完成"
// with the reason when a value or the database refused a record). *stored counts the rows.
QString RunCsvImport(const QString &text, const CsvRecordReader &read, const CsvImportCallbacks &callbacks,
                     int *stored = nullptr);
