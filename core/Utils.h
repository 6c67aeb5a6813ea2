#pragma once
// File, identifier and CSV utilities. None keeps state or touches the database.

#include <QString>
#include <QStringList>

// Removes the folder and everything in it; false when anything could not be removed.
// Refuses the root and relative paths. Entries whose names begin with "." are passed over and
// everything else is removed; such an entry keeps the folder (false). Links are removed, never
// followed.
bool DeleteFolderTree(const QString &path);
// The same for a folder that only the program itself fills (its temporary folder): every
// entry goes, names beginning with "." too.
bool DeleteOwnFolderTree(const QString &path);
// Size in bytes; 0 when the file cannot be opened for reading.
qint64 FileSizeOf(const QString &path);
// 32 hexadecimal digits of a new GUID: upper case but digits 13 to 16, which are lower case.
QString NewGuidText();

// Reads CSV text as spreadsheet programs write it and appends one comma-text line of exactly
// fieldCount fields per record (see ToCommaText and CsvTable). A last line without a line feed is a
// record too.
void ParseCsvText(const QString &text, int fieldCount, QStringList &records);
// The number of fields of the first record, read by the same rules as ParseCsvText.
int CsvFieldCount(const QString &text);
// The fields joined by ","; a field holding a space, a control character, a comma or a double
// quote is quoted with inner quotes doubled; a lone empty field is written as "".
QString ToCommaText(const QStringList &fields);
// Splits a comma-text line back into its fields (inverse of ToCommaText).
QStringList FromCommaText(const QString &line);
