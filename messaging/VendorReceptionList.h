#pragma once
// The reception list of SMS fetched from the vendor library, in the shape of the messaging
// service's list: "<loops>", one "<loop>" per SMS with Sender, Content and Time, "</loops>".

#include <QString>

// The text as XML character data: "&", "<" and ">" as entity references, carriage returns as
// "&#13;" (a parser would fold CR LF into LF), and characters XML 1.0 cannot carry as U+FFFD,
// so that one odd SMS cannot make the whole list unreadable.
QString EscapeXmlText(const QString &text);
// One "<loop>" item for a received SMS.
QString VendorSmsItem(const QString &sender, const QString &content, const QString &time);
// The items between "<loops>" and "</loops>"; empty when there are none.
QString EncloseReceptionList(const QString &items);
