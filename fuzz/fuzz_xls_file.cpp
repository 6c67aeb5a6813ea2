// A whole .xls file through the reader program: whatever FreeXL does with it, this process
// gets a workbook or a reason.

#include "FuzzSupport.h"
#include "messaging/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static const bool configured = [] {
        Excel::SetXlsReaderSettings({QStringLiteral(XLS_READER_PROGRAM), 5000});
        return true;
    }();
    (void)configured;
    const QString path = Fuzz::InputFile(QStringLiteral("fuzz.xls"), data, size);
    if (path.isEmpty())
        return 0;
    QString error;
    const std::optional<Excel::Workbook> book = Excel::ReadWorkbook(path, &error);
    Fuzz::Check(book.has_value() || error.startsWith(QStringLiteral("文件打开失败")), "a refusal says why");
    return 0;
}
