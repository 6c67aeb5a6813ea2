#pragma once
// CSV text read as spreadsheet programs write it, held in one buffer: the fields of every record
// one after another, unquoted, each record padded with empty fields or cut to the same field
// count. No field is a string of its own, so a file of millions of fields is read without an
// allocation per field.
//
// The rules: fields are separated by ","; a field whose first character is a double quote runs
// to the closing quote and may hold commas and line ends, two double quotes inside it standing
// for one; a record ends at a line feed outside quotes, and the carriage return just before it
// is no part of the last field. A last line without a line feed (or an unfinished quoted part)
// is still a record.

#include <QString>
#include <QStringView>

#include <vector>

class CsvTable
{
public:
    CsvTable() = default;
    // Reads the text (taken over: the fields are unquoted in its place).
    CsvTable(QString text, int fieldCount);

    int FieldCount() const { return fieldCount_; }
    qsizetype RecordCount() const { return records_; }
    // A field as read, untrimmed. A null view for a field that received no character (an empty
    // field, a quoted "" or a padding field); a field that held only the carriage return of a
    // line end is empty but not null.
    QStringView Field(qsizetype record, int field) const;
    void RemoveLastRecord();

private:
    // Marks the end of a field whose last character, the carriage return of a line end, is no
    // part of it; it stays in the buffer so that the field is told from one that never received
    // a character.
    static constexpr qsizetype CarriageReturnMark = qsizetype(1) << 62;

    QString text_; // the fields' characters
    std::vector<qsizetype> ends_; // where each field ends in text_ (the next one starts there)
    int fieldCount_ = 0;
    qsizetype records_ = 0;
};
