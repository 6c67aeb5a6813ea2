#include "core/CsvTable.h"

#include <algorithm>

CsvTable::CsvTable(QString text, int fieldCount) : text_(std::move(text)), fieldCount_(qMax(0, fieldCount))
{
    const qsizetype n = text_.size();
    if (n == 0)
        return;
    // Unquoting only ever drops characters, so the fields are written over the text as it is
    // read: the write position never passes the read position.
    char16_t *buffer = reinterpret_cast<char16_t *>(text_.data());
    qsizetype out = 0;
    qsizetype fieldStart = 0; // where the current field's characters begin in the buffer
    int kept = 0; // fields of the current record within the field count
    int seen = 0; // all fields of the current record so far
    bool inQuotes = false;
    bool quotedField = false; // the current field began with a quoted part
    char16_t previous = 0; // the character read before the current one
    ends_.reserve(size_t(fieldCount_) * size_t(std::count(buffer, buffer + n, u'\n') + 1));

    // A field beyond the field count is dropped, its characters with it.
    const auto endField = [&](bool lineEnd) {
        qsizetype end = out;
        if (lineEnd && out > fieldStart && buffer[out - 1] == u'\r')
            end = out | CarriageReturnMark;
        ++seen;
        if (kept < fieldCount_) {
            ends_.push_back(end);
            ++kept;
            fieldStart = out;
        } else {
            out = fieldStart;
        }
    };
    const auto endRecord = [&]() {
        for (; kept < fieldCount_; ++kept)
            ends_.push_back(out);
        ++records_;
        kept = 0;
        seen = 0;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = buffer[i];
        if (c == u'"') {
            if (inQuotes && i + 1 < n && buffer[i + 1] == u'"') {
                buffer[out++] = u'"';
                previous = c;
                ++i;
                continue;
            }
            if (inQuotes) {
                inQuotes = false;
                previous = c;
                continue;
            }
            if (i == 0 || previous == u',' || previous == u'\n') {
                inQuotes = true;
                quotedField = true;
                previous = c;
                continue;
            }
        }
        if (inQuotes || (c != u',' && c != u'\n')) {
            // The plain characters up to the next one that matters, in one piece.
            qsizetype end = i + 1;
            if (inQuotes) {
                while (end < n && buffer[end] != u'"')
                    ++end;
            } else {
                while (end < n && buffer[end] != u'"' && buffer[end] != u',' && buffer[end] != u'\n')
                    ++end;
            }
            previous = buffer[end - 1];
            if (out != i)
                std::copy(buffer + i, buffer + end, buffer + out);
            out += end - i;
            i = end - 1;
            continue;
        }
        // A comma or a line feed outside quotes.
        endField(c == u'\n');
        quotedField = false;
        if (c == u'\n')
            endRecord();
        previous = c;
    }
    if (out > fieldStart || seen > 0 || quotedField) {
        endField(true);
        endRecord();
    }
    text_.resize(out);
}

QStringView CsvTable::Field(qsizetype record, int field) const
{
    const size_t index = size_t(record) * size_t(fieldCount_) + size_t(field);
    const qsizetype start = index == 0 ? 0 : ends_[index - 1] & ~CarriageReturnMark;
    const qsizetype end = ends_[index];
    if (end & CarriageReturnMark)
        return QStringView(text_.constData() + start, (end & ~CarriageReturnMark) - 1 - start);
    if (end == start)
        return QStringView();
    return QStringView(text_.constData() + start, end - start);
}

void CsvTable::RemoveLastRecord()
{
    if (records_ == 0)
        return;
    --records_;
    ends_.resize(size_t(records_) * size_t(fieldCount_));
}
