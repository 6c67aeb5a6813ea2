/*
 * Trims a recipient list for a send: refused numbers are removed first, so cap counts only
 * accepted ones.
 */
#include "messaging/SendNumbers.h"

#include "core/NumberCheck.h"

void KeepSendableNumbers(QStringList &numbers, int cap)
{
    numbers.removeIf([](const QString &number) { return !IsMobileNumber(number); });
    if (numbers.size() > cap)
        numbers.resize(cap);
}

QString NumberListText(const QStringList &numbers)
{
    return numbers.join(QLatin1Char(','));
}
