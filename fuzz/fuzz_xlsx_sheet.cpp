// The worksheet part of an .xlsx, in an otherwise sound package: cells at any address, any number.

#include "FuzzSupport.h"
#include "ExcelFixtures.h"
#include "messaging/ExcelWorkbook.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.xlsx"));
    QFile::remove(path);
    if (!ExcelFixtures::WriteXlsxParts(path, {QStringLiteral("Sheet1")}, {Fuzz::Utf8(data, size)}))
        return 0;
    QString error;
    const std::optional<Excel::Workbook> book = Excel::ReadWorkbook(path, &error);
    Fuzz::Check(book.has_value() || !error.isEmpty(), "a refusal says why");
    if (book)
        for (const Excel::Sheet &sheet : book->sheets)
            for (const Excel::Row &row : sheet.rows)
                Fuzz::Check(row.isEmpty() || row.lastKey() < sheet.columns.size(), "every value has a column");
    return 0;
}
