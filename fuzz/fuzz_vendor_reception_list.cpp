// An SMS from the vendor library, whatever its texts hold, gives an item that the reception
// list's parser reads back, sender and content intact but for halves of surrogate pairs.

#include "FuzzSupport.h"
#include "messaging/ReceptionList.h"
#include "messaging/VendorReceptionList.h"

namespace {

// The text as EscapeXmlText promises to deliver it: control characters and U+FFFE/U+FFFF travel
// as character references and come back; only half a surrogate pair, no character, becomes U+FFFD.
QString Carried(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            out += text.mid(i, 2);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Sender, content and time separated by zero bytes.
    const QList<QByteArray> parts = Fuzz::Bytes(data, size).split('\0');
    const QString sender = QString::fromUtf8(parts.value(0));
    const QString content = QString::fromUtf8(parts.value(1));
    const QString time = QString::fromUtf8(parts.value(2));
    const QString list = EncloseReceptionList(VendorSmsItem(sender, content, time));
    const QStringList items = ReceptionListItems(list);
    Fuzz::Check(items.size() == 1, "one item per SMS");
    const std::optional<ReceptionItem> item = ParseReceptionItem(items.first());
    Fuzz::Check(item.has_value(), "the item is well-formed");
    Fuzz::Check(ItemField(*item, QStringLiteral("Sender")) == Carried(sender), "the sender comes back");
    Fuzz::Check(ItemField(*item, QStringLiteral("Content")) == Carried(content), "the content comes back");
    return 0;
}
