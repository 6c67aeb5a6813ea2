#pragma once
// A small player of one sound file (a call recording): the number it belongs to, the position,
// play, pause and stop. Qt Multimedia plays it; a file it cannot play is told in the dialog.

#include <QDialog>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;

class TRecordingPlayerForm : public QDialog
{
    Q_OBJECT
public:
    TRecordingPlayerForm(const QString &path, const QString &number, QWidget *parent = nullptr);

    QMediaPlayer *Player() const { return player_; }
    QLabel *StateLabel() const { return state_; }

private:
    void ShowPosition();

    QMediaPlayer *player_;
    QAudioOutput *output_;
    QLabel *state_;
    QSlider *position_;
    QPushButton *play_;
};

// The player as TCommon::PlayVoiceFile, unless another subsystem installed one.
void RegisterRecordingPlayer();
