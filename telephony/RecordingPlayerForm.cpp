/*
 * Plays one local sound file in a dialog, starting as soon as the dialog is built. The buttons and
 * the slider only give orders to the media player; the time text, the button's caption and the
 * slider's place follow the player's signals. RegisterRecordingPlayer offers the dialog to the
 * rest of the program as a function.
 */
#include "telephony/RecordingPlayerForm.h"

#include "core/WindowOpeners.h"

#include <QApplication>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Drops the part below a second: 125000 ms gives 02:05. Minutes do not roll over into hours, so
// 3725000 ms gives 62:05.
QString PlayerTimeText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TRecordingPlayerForm::TRecordingPlayerForm(const QString &path, const QString &number, QWidget *parent)
    : QDialog(parent)
    , player_(new QMediaPlayer(this))
    , output_(new QAudioOutput(this))
    , state_(new QLabel(this))
    , position_(new QSlider(Qt::Horizontal, this))
    , play_(new QPushButton(QStringLiteral("暂停(&P)"), this))
{
    setWindowTitle(QStringLiteral("播放录音"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("电话号码：") + number, this));
    layout->addWidget(position_);
    layout->addWidget(state_);
    auto *buttons = new QHBoxLayout;
    auto *stop = new QPushButton(QStringLiteral("停止(&S)"), this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(play_);
    buttons->addWidget(stop);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(360, 130);

    // Without an audio output the player would run silently.
    player_->setAudioOutput(output_);
    // sliderMoved comes only from the user's dragging, not from setValue, so ShowPosition moving
    // the slider does not cause a seek.
    connect(position_, &QSlider::sliderMoved, player_, &QMediaPlayer::setPosition);
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // The slider counts milliseconds, so its value can be used as the player's position
        // unchanged. The duration becomes known only after loading has begun.
        position_->setRange(0, int(duration));
        ShowPosition();
    });
    connect(player_, &QMediaPlayer::positionChanged, this, &TRecordingPlayerForm::ShowPosition);
    // The caption follows the player's state rather than the click, so it is also right when the
    // recording ends by itself.
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        play_->setText(state == QMediaPlayer::PlayingState ? QStringLiteral("暂停(&P)") : QStringLiteral("播放(&P)"));
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &error) {
        state_->setText(QStringLiteral("无法播放录音：") + error);
    });
    connect(play_, &QPushButton::clicked, this, [this] {
        if (player_->playbackState() == QMediaPlayer::PlayingState)
            player_->pause();
        else
            player_->play();
    });
    connect(stop, &QPushButton::clicked, player_, &QMediaPlayer::stop);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The source is set after all connections, so no signal from loading the file is missed.
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

void TRecordingPlayerForm::ShowPosition()
{
    // While the user holds the handle, playback must not pull it away.
    if (!position_->isSliderDown())
        position_->setValue(int(player_->position()));
    // After an error the message stays in the label instead of being overwritten by the time.
    if (player_->error() == QMediaPlayer::NoError)
        state_->setText(PlayerTimeText(player_->position()) + QStringLiteral(" / ") + PlayerTimeText(player_->duration()));
}

void RegisterRecordingPlayer()
{
    WindowFactories &factories = WindowOpeners::Factories();
    // The first player installed stays, and a second call changes nothing.
    if (factories.PlayVoiceFile)
        return;
    factories.PlayVoiceFile = [](const QString &path, const QString &label) {
        // The dialog lives on the stack; exec returns when it is closed, and the player is
        // destroyed with it.
        TRecordingPlayerForm player(path, label, QApplication::activeWindow());
        player.exec();
    };
}
