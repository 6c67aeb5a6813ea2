// The online-notice index, as whoever answers on the notice address sends it.

#include "FuzzSupport.h"
#include "messaging/NoticeFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Notices::Index> index = Notices::ParseIndex(Fuzz::Utf8(data, size));
    if (index)
        for (const Notices::IndexEntry &entry : index->entries)
            Fuzz::Check(!entry.url.startsWith(QLatin1Char(' ')), "addresses are trimmed");
    return 0;
}
