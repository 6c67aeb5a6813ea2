// CSV files of the imports: every record has exactly the asked number of fields, also after the
// comma text is split again.

#include "FuzzSupport.h"
#include "core/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int fieldCount = 1 + data[0] % 16;
    QStringList records;
    ParseCsvText(Fuzz::Utf8(data + 1, size - 1), fieldCount, records);
    for (const QString &record : records)
        Fuzz::Check(FromCommaText(record).size() == fieldCount, "a record has the asked number of fields");
    return 0;
}
