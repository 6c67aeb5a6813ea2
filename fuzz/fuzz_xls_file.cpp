// A whole .xls file through the reader program: whatever FreeXL does with it, this process
// gets a workbook or a reason.

#include "FuzzSupport.h"
#include "messaging/XlsReader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static QTemporaryDir folder;
    static const bool configured = [] {
        Excel::SetXlsReaderSettings({QStringLiteral(XLS_READER_PROGRAM), 5000});
        return true;
    }();
    (void)configured;
    const QString path = folder.filePath(QStringLiteral("fuzz.xls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(Fuzz::Bytes(data, size));
    file.close();
    QString error;
    const std::optional<Excel::Workbook> book = Excel::ReadWorkbook(path, &error);
    Fuzz::Check(book.has_value() || error.startsWith(QStringLiteral("文件打开失败")), "a refusal says why");
    return 0;
}
