#pragma once
// The MMS composer's frames without the window: one to ten frames, the current one, the
// chooser's texts and the content size.

#include "media-messages/MmsPackage.h"

#include <QStringList>

namespace MmsFrameMessage {
inline const QString TooManyFrames = QStringLiteral("每条彩信不能超过10帧");
}

class MmsFrameList
{
public:
    static constexpr int MaxFrames = 10;

    MmsFrameList();

    const QList<MmsFrame> &frames() const { return m_frames; }
    int current() const { return m_current; }
    MmsFrame &currentFrame() { return m_frames[m_current]; }

    // Replaces every frame (a stored MMS loaded back); the first becomes current. An empty
    // list leaves one new frame.
    void replace(const QList<MmsFrame> &frames);
    void setCurrent(int index);
    // Appends a new frame at the end and makes it current; the refusal text when ten are held.
    QString insertFrame();
    // Removes the current frame (the one after it takes its place); the only frame is emptied.
    void deleteCurrent();

    QStringList chooserItems() const; // "第1帧" ..
    QString countText() const;        // "共n帧"
    // Picture, sound and GBK text bytes of every frame; the package overhead is not counted.
    qint64 contentSize() const;

private:
    QList<MmsFrame> m_frames;
    int m_current = 0;
};

MmsFrame NewMmsFrame();
// The size label: whole kilobytes rounded up, no unit.
QString MmsSizeText(qint64 bytes);
