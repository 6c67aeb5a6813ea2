#pragma once
// "语音自录": records a voice into the working file tmp000.wav (at most 45 seconds), lets the
// user listen to it and asks for its title. In player mode ("语音播放") it plays any voice file
// and neither records nor confirms. The recording itself is VoiceRecording.

#include "media-messages/VoiceRecording.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QMediaPlayer;
class QPushButton;
class QSlider;

class TRecordForm : public QDialog
{
    Q_OBJECT
public:
    // recordingPath: the working file; input: the sound input (tests give their own).
    TRecordForm(QWidget *owner, QString recordingPath, std::unique_ptr<VoiceInput> input = MakeSoundCardInput());
    ~TRecordForm() override;

    // Player mode on an existing file, playing at once.
    void SetPlayer(const QString &path, const QString &title);

    QLineEdit *Edit1 = nullptr; // 语音标题
    QPushButton *PlayButton = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *RecordButton = nullptr;
    QPushButton *OkButton = nullptr;
    QSlider *TrackBar = nullptr;
    QLabel *Label2 = nullptr; // status
    QLabel *Label3 = nullptr; // length
    QTimer Timer1;

    void RecordClick();
    void StopClick();
    void PauseClick();
    void PlayClick();
    void OkClick();
    void Timer1Timer();
    const QString &RecordingPath() const { return recordingPath_; }

protected:
    virtual void Inform(const QString &text);

private:
    void ShowStopped();
    bool HasVoice() const;

    QString recordingPath_;
    VoiceRecording recording_;
    QMediaPlayer *player_ = nullptr;
    bool capturing_ = false; // from the record command until the stop has taken the file
    bool recorded_ = false;
};
