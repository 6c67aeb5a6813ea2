#include "media-messages/RecordForm.h"

#include "core/MessageBoxes.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPushButton *PlayerButton(const QString &caption, QWidget *parent, QHBoxLayout *row)
{
    auto *button = new QPushButton(caption, parent);
    button->setToolTip(caption);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}
} // namespace

TRecordForm::TRecordForm(QWidget *owner, QString recordingPath, std::unique_ptr<VoiceInput> input)
    : QDialog(owner), recordingPath_(std::move(recordingPath)), recording_(recordingPath_, std::move(input))
{
    setWindowTitle(QStringLiteral("语音自录"));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("语音标题："), this));
    Edit1 = new QLineEdit(this);
    titleRow->addWidget(Edit1, 1);
    layout->addLayout(titleRow);
    auto *buttons = new QHBoxLayout;
    PlayButton = PlayerButton(QStringLiteral("播放"), this, buttons);
    PauseButton = PlayerButton(QStringLiteral("暂停"), this, buttons);
    StopButton = PlayerButton(QStringLiteral("停止"), this, buttons);
    RecordButton = PlayerButton(QStringLiteral("开始录音"), this, buttons);
    layout->addLayout(buttons);
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setEnabled(false);
    TrackBar->setMaximum(50);
    layout->addWidget(TrackBar);
    auto *labels = new QHBoxLayout;
    Label2 = new QLabel(this);
    Label3 = new QLabel(QStringLiteral("0秒"), this);
    labels->addWidget(Label2, 1);
    labels->addWidget(Label3);
    layout->addLayout(labels);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    OkButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    OkButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setAutoDefault(false);
    bottom->addWidget(OkButton);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    for (QPushButton *button : {PlayButton, PauseButton, StopButton})
        button->setEnabled(false);

    player_ = new QMediaPlayer(this);
    connect(PlayButton, &QPushButton::clicked, this, &TRecordForm::PlayClick);
    connect(PauseButton, &QPushButton::clicked, this, &TRecordForm::PauseClick);
    connect(StopButton, &QPushButton::clicked, this, &TRecordForm::StopClick);
    connect(RecordButton, &QPushButton::clicked, this, &TRecordForm::RecordClick);
    connect(OkButton, &QPushButton::clicked, this, &TRecordForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TRecordForm::Timer1Timer);
}

TRecordForm::~TRecordForm()
{
    Timer1.stop();
    recording_.Stop();
}

void TRecordForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TRecordForm::SetPlayer(const QString &path, const QString &title)
{
    setWindowTitle(QStringLiteral("语音播放"));
    RecordButton->hide();
    OkButton->hide();
    Edit1->setText(title);
    Edit1->setReadOnly(true);
    player_->setSource(QUrl::fromLocalFile(path));
    PlayClick();
}

bool TRecordForm::HasVoice() const
{
    return recorded_ && QFileInfo(recordingPath_).size() > WavHeader::Size;
}

void TRecordForm::RecordClick()
{
    // A paused recording continues in the same file.
    const bool resuming = capturing_ && recording_.IsPaused();
    if (!resuming) {
        player_->stop();
        player_->setSource(QUrl());
    }
    const QString refusal = resuming ? recording_.Resume() : recording_.Start();
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    capturing_ = true;
    recorded_ = false;
    PlayButton->setEnabled(false);
    RecordButton->setEnabled(false);
    PauseButton->setEnabled(true);
    StopButton->setEnabled(true);
    TrackBar->setMaximum(VoiceRecordingLimit::Seconds);
    Label2->setText(QStringLiteral("正在录音"));
    Timer1.start();
}

void TRecordForm::Timer1Timer()
{
    if (capturing_) {
        recording_.Tick();
        Label3->setText(QString::number(recording_.Seconds()) + QStringLiteral("秒"));
        TrackBar->setValue(recording_.Seconds());
        if (!recording_.IsRecording())
            StopClick();
        return;
    }
    const int length = int(player_->duration() / 1000);
    TrackBar->setMaximum(length);
    TrackBar->setValue(int(player_->position() / 1000));
    if (player_->playbackState() == QMediaPlayer::StoppedState)
        StopClick();
}

void TRecordForm::StopClick()
{
    if (capturing_) {
        // Also after the limit ended the recording: the file is complete, the player takes it.
        recording_.Stop();
        capturing_ = false;
        recorded_ = true;
        player_->setSource(QUrl::fromLocalFile(recordingPath_));
    } else {
        player_->stop();
    }
    Timer1.stop();
    ShowStopped();
}

void TRecordForm::ShowStopped()
{
    RecordButton->setEnabled(true);
    PauseButton->setEnabled(false);
    StopButton->setEnabled(false);
    PlayButton->setEnabled(player_->source().isValid());
    TrackBar->setValue(0);
    Label2->setText(QStringLiteral("停止"));
}

void TRecordForm::PauseClick()
{
    if (capturing_) {
        recording_.Pause();
        // The limit ended it meanwhile: it is stopped, not paused.
        if (!recording_.IsRecording()) {
            StopClick();
            return;
        }
        RecordButton->setEnabled(true);
        Label2->setText(QStringLiteral("录音暂停"));
    } else {
        player_->pause();
        PlayButton->setEnabled(true);
        Label2->setText(QStringLiteral("播放暂停"));
    }
    Timer1.stop();
    PauseButton->setEnabled(false);
}

void TRecordForm::PlayClick()
{
    RecordButton->setEnabled(false);
    PauseButton->setEnabled(true);
    StopButton->setEnabled(true);
    PlayButton->setEnabled(false);
    Label2->setText(QStringLiteral("正在播放"));
    player_->play();
    Timer1.start();
}

void TRecordForm::OkClick()
{
    if (Edit1->text().isEmpty()) {
        Inform(QStringLiteral("请输入语音标题"));
        Edit1->setFocus();
        return;
    }
    if (capturing_)
        StopClick();
    if (!HasVoice()) {
        Inform(QStringLiteral("还未录制语音，请先录音"));
        return;
    }
    accept();
}
