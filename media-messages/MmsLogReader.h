#pragma once
// A logged MMS read back for a composer: its title and frames, and the numbers it went to.

#include "media-messages/MmsComposer.h"

#include <QList>
#include <QString>
#include <QVariant>

class TCommon;

// One row of MMSSendLogContents as read.
struct MmsLoggedFrameRow
{
    QVariant frameNo; // null in rows written before frames were numbered
    MmsFrame frame;
};

namespace MmsLogReader {

// Numbered rows in their number order, then the unnumbered ones in the order given.
QList<MmsFrame> InFrameOrder(QList<MmsLoggedFrameRow> rows);
// The title and the frames of the log row; no frame rows give the title alone.
MmsLoggedContent ReadContent(TCommon &common, qint64 logId);
// The numbers of the log row in the order they were logged, as one comma text.
QString ReadNumbers(TCommon &common, qint64 logId);

} // namespace MmsLogReader
