#pragma once
// CSV cells that spreadsheet programs read back as they were written: every cell quoted, and a
// text that a spreadsheet would run as a formula kept as text. Reading keeps each record's own
// field count, so a short or long line can be told from a whole one.

#include <QList>
#include <QString>
#include <QStringList>

namespace CsvCells {

// A text beginning with "=", "+", "-", "@", a tab or a carriage return gets a leading "'" so a
// spreadsheet shows it instead of running it; plain numbers ("-12.5") stay as they are. A text
// that already begins with "'" before such a character gets one more, so Plain() gives it back.
QString FormulaSafe(const QString &text);
// The inverse of FormulaSafe for a cell read back from a file.
QString Plain(const QString &cell);

// The fields each in double quotes with inner quotes doubled, separated by commas.
QString QuotedLine(const QStringList &fields);

// The records of CSV text: double quotes group (a doubled quote inside is one quote), commas
// separate fields, CR LF or a bare line feed ends a record, also inside no quotes only. A last
// line without a line end is a record; an empty last line is not. Each record has the fields
// its line holds.
QList<QStringList> ReadRecords(const QString &text);

} // namespace CsvCells
