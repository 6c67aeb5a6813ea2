#pragma once
// .xls workbooks through the reader program pelmark-xls-reader (FreeXL in a process of its
// own, found beside the program): a file that crashes FreeXL, makes it loop or swallow memory
// ends that process, never this one. The reader's output is capped in time and size here.

#include "messaging/ExcelWorkbook.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Excel {

inline constexpr char XlsReaderName[] = "pelmark-xls-reader";

struct XlsReaderSettings
{
    QString program; // empty: XlsReaderName beside the program, else in its ../lib/pelmark
    int timeLimitMs = 30000;
    qint64 outputLimit = 256 * 1024 * 1024;
};
// Tests point at the built reader, or at a stand-in that misbehaves, with short limits.
void SetXlsReaderSettings(const XlsReaderSettings &settings);

// Runs the reader on the file; nullopt with the reason when it fails, gives up, runs out of
// time or writes too much.
std::optional<Workbook> ReadXls(const QString &path, QString *reason);

// The workbook in the reader's whole output; nullopt with the reason when the output is
// damaged, cut short or reports a failure.
std::optional<Workbook> DecodeXlsOutput(const QByteArray &output, QString *reason);

} // namespace Excel
