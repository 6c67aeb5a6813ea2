// What the .xls reader program writes, as a reader that FreeXL has damaged might write it.

#include "FuzzSupport.h"
#include "messaging/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString reason;
    const std::optional<Excel::Workbook> book = Excel::DecodeXlsOutput(Fuzz::Bytes(data, size), &reason);
    Fuzz::Check(book.has_value() != !reason.isEmpty(), "a workbook or a reason");
    return 0;
}
