// Path lists of the 附件 columns: any text reads, and a list read once writes and reads back the same.

#include "FuzzSupport.h"
#include "core/PathList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList paths = ReadPathList(Fuzz::Utf8(data, size));
    Fuzz::Check(ReadPathList(WritePathList(paths)) == paths, "written and read again, the paths stay");
    return 0;
}
