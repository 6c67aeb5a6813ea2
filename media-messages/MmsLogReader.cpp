/*
 * Reads a logged MMS from its three tables in the form a composer takes: the frames are put in
 * order in memory and the numbers joined as comma text. Query failures are not handled here, so
 * callers wrap these calls in their own error handling.
 */
#include "media-messages/MmsLogReader.h"

#include "core/Common.h"
#include "core/Utils.h"

#include <QSqlQuery>

#include <algorithm>

namespace MmsLogReader {

QList<MmsFrame> InFrameOrder(QList<MmsLoggedFrameRow> rows)
{
    // Stable: unnumbered rows keep the database's order, which is the order they were written.
    std::stable_sort(rows.begin(), rows.end(), [](const MmsLoggedFrameRow &a, const MmsLoggedFrameRow &b) {
        // Two unnumbered rows compare as equal, which the sort's strict weak ordering requires.
        // Frame numbers null, 2, null, 1 come out as 1, 2, null, null.
        if (a.frameNo.isNull() || b.frameNo.isNull())
            return !a.frameNo.isNull() && b.frameNo.isNull();
        return a.frameNo.toLongLong() < b.frameNo.toLongLong();
    });
    QList<MmsFrame> frames;
    frames.reserve(rows.size());
    for (const MmsLoggedFrameRow &row : rows)
        frames << row.frame;
    return frames;
}

MmsLoggedContent ReadContent(TCommon &common, qint64 logId)
{
    MmsLoggedContent content;
    QSqlQuery title = common.ExecSql(QStringLiteral("select 标题 from mmssendlog where ID=?"), {logId});
    if (title.next())
        content.title = title.value(0).toString();
    QSqlQuery query = common.ExecSql(
        QStringLiteral("select ImgFile, AuxFile, [Text], IntTime, FrameNo from MMSSendLogContents where ID=?"), {logId});
    QList<MmsLoggedFrameRow> rows;
    while (query.next()) {
        const QVariant seconds = query.value(3);
        // The frame takes its text before AuxFile, so columns 2 and 1 are swapped against the
        // select list. A null time becomes an empty text, not a zero.
        rows << MmsLoggedFrameRow{query.value(4),
                                  {query.value(0).toString(), query.value(2).toString(), query.value(1).toString(),
                                   seconds.isNull() ? QString() : QString::number(seconds.toLongLong())}};
    }
    content.frames = InFrameOrder(std::move(rows));
    return content;
}

QString ReadNumbers(TCommon &common, qint64 logId)
{
    QSqlQuery query =
        common.ExecSql(QStringLiteral("select 电话号码 from MMSSendLogNumbers where ID=? order by 编号"), {logId});
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return ToCommaText(numbers);
}

} // namespace MmsLogReader
