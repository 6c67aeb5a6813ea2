/*
 * Extends an SMS with its extras, labels it and cuts it into segments. CountContent decides from
 * the options alone whether labels apply and how many segments there are. ComposedText relies on
 * that decision, so its info must be counted from the same options. The preview then cuts the
 * finished text by position.
 */
#include "messaging/SmsComposition.h"

#include "core/CommonFormats.h"

// With 70 characters a segment, a length of 70 gives 69 / 70 + 1 = 1 and 71 gives 70 / 70 + 1 = 2.
// segmentChars must not be 0.
int SegmentCount(int length, int segmentChars)
{
    // Truncating division: an empty text gives (−1 / n) + 1 = 1.
    return (length - 1) / segmentChars + 1;
}

QString SegmentText(const QString &text, int segment, int segmentChars)
{
    return text.mid(segment * segmentChars, segmentChars);
}

QStringList SplitSegments(const QString &text, int segmentChars)
{
    QStringList segments;
    const int count = SegmentCount(int(text.size()), segmentChars);
    for (int s = 0; s < count; ++s)
        segments << SegmentText(text, s, segmentChars);
    return segments;
}

SmsContentInfo CountContent(const SmsContentOptions &options)
{
    SmsContentInfo info;
    int extra = 0;
    if (options.insertDate)
        extra += 11;
    // Eight characters of HH:mm:ss and the space ExtrasText puts after them.
    if (options.insertTime)
        extra += 9;
    if (options.insertSignature)
        extra += int(options.signature.size());
    // Counts the "-"; an empty signature on its own adds none, just as in ComposedText.
    if (extra != 0)
        ++extra;
    info.extraChars = extra;
    const int total = int(options.content.size()) + extra;
    // Decided on the unlabelled length: 70 characters stay one plain segment, while 71 are cut at
    // 65 into two, with 10 label characters and 81 shown.
    const bool labels = options.pageLabels && total > SmsSegment::MobileChars;
    info.segmentTextChars = labels ? SmsSegment::MobileChars - SmsSegment::LabelChars : SmsSegment::MobileChars;
    info.segments = SegmentCount(total, info.segmentTextChars);
    info.labelChars = labels ? info.segments * SmsSegment::LabelChars : 0;
    info.shownChars = total + info.labelChars;
    return info;
}

QString ExtrasText(const SmsContentOptions &options, const QDateTime &now)
{
    QString extras;
    if (options.insertDate)
        extras += CommonFormats::DateText(now.date()) + QLatin1Char(' ');
    if (options.insertTime)
        extras += now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ');
    if (options.insertSignature)
        extras += options.signature;
    return extras;
}

QString ComposedText(const SmsContentOptions &options, const SmsContentInfo &info, const QDateTime &now)
{
    QString text = options.content;
    const QString extras = ExtrasText(options, now);
    if (!extras.isEmpty())
        text += QLatin1Char('-') + extras;
    if (info.LabelsApply()) {
        // Each label goes in front of its 70-character stretch of the labelled text, so with ten
        // or more segments (longer labels) every label still opens its own segment.
        for (int i = 1; i <= info.segments; ++i) {
            // Positions count the labels already inserted, so the order must be ascending. qMin
            // keeps insert from padding a shorter text with spaces.
            const int at = (i - 1) * SmsSegment::MobileChars;
            text.insert(qMin(at, int(text.size())), QStringLiteral("(%1/%2)").arg(i).arg(info.segments));
        }
    }
    return text;
}

QString PreviewText(const QString &composed, int page)
{
    return SegmentText(composed, page - 1, SmsSegment::MobileChars);
}
