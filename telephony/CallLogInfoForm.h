#pragma once
// "通话记录": one call record, read-only, with "播放录音" for a call whose recording the user may
// play. Opened from the call log and from the call pages of the call windows.

#include <QDialog>
#include <QSqlRecord>

class QPushButton;
class QTableView;
class RecordingPlayback;
class TCommon;

class TCallLogInfoFrm : public QDialog
{
    Q_OBJECT
public:
    TCallLogInfoFrm(TCommon &common, const QSqlRecord &call, QWidget *parent = nullptr);

    QPushButton *Button1; // 关闭(&C)
    QPushButton *Button2; // 播放录音
    RecordingPlayback &Playback() const { return *playback_; }

    void Button2Click();

protected:
    virtual void Inform(const QString &text);

private:
    QSqlRecord call_;
    RecordingPlayback *playback_;
};

// A double-click on the call page of a history panel shows the call (shared call query).
void ShowCallRecordOnDoubleClick(TCommon &common, QTableView &grid);
