#pragma once
// A list's export read back through the program's workbook reader, not the library that wrote
// it: the first sheet's lines, header first, cells joined by "|" (empty cells kept).

#include "messaging/ExcelWorkbook.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

inline QStringList ExportedLines(const QString &path)
{
    QString error;
    const std::optional<Excel::Workbook> workbook = Excel::ReadWorkbook(path, &error);
    if (!workbook || workbook->sheets.isEmpty()) {
        qWarning() << "unreadable export" << path << error;
        return {};
    }
    const Excel::Sheet &sheet = workbook->sheets.first();
    QStringList lines{sheet.columns.join(QLatin1Char('|'))};
    for (const Excel::Row &row : sheet.rows) {
        QStringList cells;
        for (int column = 0; column < sheet.columns.size(); ++column)
            cells << row.value(column);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// Runs the list window's 导出记录 into a file of the folder and reads the file back; the window
// keeps the messages it showed.
template <class Window>
QStringList ExportAndRead(Window &window, const QTemporaryDir &folder)
{
    window.exportFile = folder.filePath(QStringLiteral("list"));
    window.ExportClick();
    return ExportedLines(window.exportFile + QStringLiteral(".xlsx"));
}
