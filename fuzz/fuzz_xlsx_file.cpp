// A whole .xlsx file: the package, its parts and their XML.

#include "FuzzSupport.h"
#include "messaging/ExcelWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(Fuzz::Bytes(data, size));
    file.close();
    QString error;
    Excel::ReadWorkbook(path, &error);
    return 0;
}
