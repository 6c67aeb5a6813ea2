/*
 * Takes the parsed records in order: the first gives the trimmed captions, each later one goes
 * through read and then store. Rows are stored one at a time, and count covers those stored before
 * a stop.
 */
#include "records/CsvImportRun.h"

#include "core/CommonSqlError.h"
#include "core/CsvCells.h"

QString RunCsvImport(const QString &text, const CsvRecordReader &read, const CsvImportCallbacks &callbacks, int *stored)
{
    int count = 0;
    const auto result = [&count, stored](const QString &outcome) {
        if (stored)
            *stored = count;
        return outcome;
    };
    QList<QStringList> records = CsvCells::ReadRecords(text);
    if (records.isEmpty())
        return result(CsvImportText::Done);
    QStringList header = records.first();
    for (QString &caption : header)
        caption = caption.trimmed();
    const int maximum = int(records.size());
    for (int i = 1; i < maximum; ++i) {
        const QStringList &values = records.at(i);
        // A single blank cell is skipped without the mismatch question, even under a one-column
        // header, but still reaches progress.
        const bool blankLine = values.size() == 1 && values.first().trimmed().isEmpty();
        if (!blankLine) {
            if (values.size() != header.size()) {
                if (!callbacks.askContinue())
                    return result(CsvImportText::Unfinished);
            } else {
                QVariantMap row;
                const QString refusal = read(header, values, row);
                if (!refusal.isEmpty())
                    return result(CsvImportText::Unfinished + QStringLiteral("\r\n原因：第%1行 ").arg(i + 1) + refusal);
                try {
                    callbacks.store(row);
                } catch (const SqlError &error) {
                    return result(CsvImportText::Unfinished + QStringLiteral("\r\n原因：") + error.Text());
                }
                ++count;
            }
        }
        // The header is part of maximum, so the last call gets position equal to maximum.
        if (callbacks.progress(i + 1, maximum))
            return result(CsvImportText::Interrupted);
    }
    return result(CsvImportText::Done);
}
