/*
 * Writes and searches a text list of numbers, the bars around each keeping 12 from matching inside
 * |123|.
 */
#include "messaging/ClientSeqList.h"

namespace ClientSeqList {

QString Entry(quint32 clientSeq)
{
    return QLatin1Char('|') + QString::number(clientSeq) + QLatin1Char('|');
}

void Append(QString &list, quint32 clientSeq)
{
    list += Entry(clientSeq);
}

QString LikePattern(quint32 clientSeq)
{
    return QLatin1Char('%') + Entry(clientSeq) + QLatin1Char('%');
}

} // namespace ClientSeqList
