// A whole .xlsx file: the package, its parts and their XML.

#include "FuzzSupport.h"
#include "messaging/ExcelWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::InputFile(QStringLiteral("fuzz.xlsx"), data, size);
    QString error;
    if (!path.isEmpty())
        Excel::ReadWorkbook(path, &error);
    return 0;
}
