#pragma once
// The ClientSeq list of a recipient row: "|" + number + "|" per accepted segment, in segment
// order, each number the unsigned decimal text of the 32-bit ClientSeq.

#include <QString>
#include <QtGlobal>

namespace ClientSeqList {
// "|n|"
QString Entry(quint32 clientSeq);
void Append(QString &list, quint32 clientSeq);
// The like pattern that finds the rows holding the number.
QString LikePattern(quint32 clientSeq);
} // namespace ClientSeqList
