// The reception lists the messaging service hands over: the items, each item's fields, the time.

#include "FuzzSupport.h"
#include "messaging/ReceptionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString list = Fuzz::Utf8(data, size);
    for (const QString &itemText : ReceptionListItems(list)) {
        const std::optional<ReceptionItem> item = ParseReceptionItem(itemText);
        if (item) {
            ReceptionTime(ItemField(*item, QStringLiteral("Time")));
            ItemField(*item, QStringLiteral("Content"));
        }
    }
    ReceptionTime(list);
    return 0;
}
