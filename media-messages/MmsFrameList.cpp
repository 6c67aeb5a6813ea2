/*
 * Holds the frames of an MMS being composed and keeps two rules through its changes: there are
 * between one and MaxFrames frames, and m_current is a valid index, which currentFrame relies on
 * without checking.
 */
#include "media-messages/MmsFrameList.h"

#include "core/Gbk.h"
#include "core/Utils.h"

MmsFrame NewMmsFrame()
{
    return {{}, {}, {}, QString::number(MmsPackageFile::DefaultSeconds)};
}

// Adding 1023 before the integer division rounds up: 0 bytes give 0, 1 byte gives 1, and 1025
// bytes give 2048 / 1024 = 2.
QString MmsSizeText(qint64 bytes)
{
    return QString::number((bytes + 1023) / 1024);
}

MmsFrameList::MmsFrameList()
    : m_frames{NewMmsFrame()}
{
}

void MmsFrameList::replace(const QList<MmsFrame> &frames)
{
    // Frames beyond the tenth are dropped.
    m_frames = frames.isEmpty() ? QList<MmsFrame>{NewMmsFrame()} : frames.first(qMin(frames.size(), qsizetype(MaxFrames)));
    m_current = 0;
}

void MmsFrameList::setCurrent(int index)
{
    if (index >= 0 && index < m_frames.size())
        m_current = index;
}

QString MmsFrameList::insertFrame()
{
    if (m_frames.size() >= MaxFrames)
        return MmsFrameMessage::TooManyFrames;
    m_frames.append(NewMmsFrame());
    m_current = int(m_frames.size()) - 1;
    return {};
}

void MmsFrameList::deleteCurrent()
{
    if (m_frames.size() == 1) {
        m_frames[0] = NewMmsFrame();
        return;
    }
    m_frames.removeAt(m_current);
    // Only deleting the last frame moves the index: of three frames with current 2, two remain and
    // min(2, 1) gives 1.
    m_current = qMin(m_current, int(m_frames.size()) - 1);
}

QStringList MmsFrameList::chooserItems() const
{
    QStringList items;
    for (int i = 1; i <= m_frames.size(); ++i)
        items.append(QStringLiteral("第%1帧").arg(i));
    return items;
}

QString MmsFrameList::countText() const
{
    return QStringLiteral("共%1帧").arg(m_frames.size());
}

qint64 MmsFrameList::contentSize() const
{
    qint64 size = 0;
    for (const MmsFrame &frame : m_frames) {
        if (!frame.pictureFile.isEmpty())
            size += FileSizeOf(frame.pictureFile);
        if (!frame.soundFile.isEmpty())
            size += FileSizeOf(frame.soundFile);
        size += Gbk::ByteLength(frame.text);
    }
    return size;
}
