#pragma once
// The composed SMS text: the content, the optional date, time and signature after a "-", and
// page labels that open each 70-character segment. Counts are in UTF-16 characters, so a
// Chinese character counts one, like a Latin letter.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace SmsSegment {
constexpr int MobileChars = 70;
constexpr int PhsChars = 56;
constexpr int LabelChars = 5; // "(i/n)" as counted for fewer than ten segments
} // namespace SmsSegment

struct SmsContentOptions
{
    QString content;
    bool pageLabels = false;
    bool insertDate = false;
    bool insertTime = false;
    bool insertSignature = false;
    QString signature;
};

// What the counters of the composer show.
struct SmsContentInfo
{
    int extraChars = 0;        // date, time, signature and the "-"
    int segmentTextChars = SmsSegment::MobileChars; // 65 while page labels apply
    int segments = 1;
    int labelChars = 0;
    int shownChars = 0;        // content + extras + labels ("字数")
    bool LabelsApply() const { return segmentTextChars != SmsSegment::MobileChars; }
    int InsertedChars() const { return extraChars + labelChars; }
};

// Segments of a text of the given length; an empty text counts one.
int SegmentCount(int length, int segmentChars);
// The s-th (0-based) segment of the text.
QString SegmentText(const QString &text, int segment, int segmentChars);
// Every segment of the text; one empty segment for an empty text.
QStringList SplitSegments(const QString &text, int segmentChars);

SmsContentInfo CountContent(const SmsContentOptions &options);
// The extras that follow the content (without the "-").
QString ExtrasText(const SmsContentOptions &options, const QDateTime &now);
// The text that is sent and previewed; labels are inserted when info says they apply.
QString ComposedText(const SmsContentOptions &options, const SmsContentInfo &info, const QDateTime &now);
// The preview page (1-based) of the composed text.
QString PreviewText(const QString &composed, int page);
