#pragma once
// The reception list of SMS fetched from the vendor library, in the shape of the messaging
// service's list: "<loops>", one "<loop>" per SMS with Sender, Content and Time, "</loops>".

#include <QString>

// The text as character data of a reception list: "&", "<" and ">" as entity references, and
// control characters (CR, ESC ...) and U+FFFE, U+FFFF as numeric character references, which
// the list reader takes back (ReceptionList.h), so that every character of an SMS arrives.
// Half a surrogate pair, which is no character, becomes U+FFFD.
QString EscapeXmlText(const QString &text);
// One "<loop>" item for a received SMS.
QString VendorSmsItem(const QString &sender, const QString &content, const QString &time);
// The items between "<loops>" and "</loops>"; empty when there are none.
QString EncloseReceptionList(const QString &items);
