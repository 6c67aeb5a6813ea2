/*
 * Composes one voice message and hands it to the shared send run or the pending store. Two tabs
 * decide what is sent: a voice with text, or text alone, and switching to the second drops the
 * voice. The recorder, the library and the file dialog all end in LoadVoice, which sets voiceFile_
 * and lengthMs_; the player handlers, the checks before sending, SendMessages and SaveAsPending
 * work from these fields. Both send buttons check the message first, then StartSend supplies the
 * schedule and SendMessages builds the job.
 */
#include "media-messages/VoiceSendForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/NumberCheck.h"
#include "core/ProgressForm.h"
#include "core/RecipientQueue.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "media-messages/FaxComposition.h"
#include "media-messages/MediaComposerRun.h"
#include "media-messages/RecordForm.h"
#include "media-messages/VoicePendingStore.h"
#include "media-messages/VoiceSendLogForm.h"
#include "media-messages/WavFile.h"
#include "media-messages/WaveBoxForm.h"
#include "messaging/EditorMenu.h"
#include "messaging/HandlerErrors.h"
#include "messaging/QueueGrid.h"
#include "messaging/SchTimeSelectForm.h"
#include "messaging/SmsDatabaseStep.h"
#include "messaging/SmsQueueFill.h"
#include "messaging/SmsQueueModel.h"
#include "messaging/SmsWindowSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSplitter>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int VoiceRecipientWidth = 262;
const QString VoiceSplitKey = QStringLiteral("VoiceSend");
const QString VoiceNumberField = QStringLiteral("电话号码");
constexpr int VoiceTitleChars = 200;

QToolButton *VoicePlayerButton(QStyle::StandardPixmap icon, const QString &hint, QWidget *parent, QHBoxLayout *row)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // No voice is set at first: LoadVoice enables Play and Clear, PlayClick enables Pause and
    // Stop.
    button->setEnabled(false);
    row->addWidget(button);
    return button;
}

QString LimitText(VoiceTab tab)
{
    return QStringLiteral("最多%1个字")
        .arg(tab == VoiceTab::SpokenText ? VoiceText::SpokenTextChars : VoiceText::VoiceMessageChars);
}
} // namespace

TVoiceSendForm::TVoiceSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile)
    : TMediaSendForm(owner, common, gateway, RecipientQueueKind::Voice, std::move(settingsFile))
{
    BuildControls();
    StartQueue();
}

TVoiceSendForm::~TVoiceSendForm()
{
    Timer1.stop();
}

void TVoiceSendForm::BuildControls()
{
    const auto [layout, bar] = BuildFrame(QStringLiteral("语音发送"), {780, 560}, false);
    AddNumberTools(bar, QStringLiteral("输入号码"), [this] { TypeNumbersClick(); }, [this] { AddContactsClick(); });
    AddBalanceTo(bar);
    BuildBody(layout,
              {QStringLiteral("电话号码列表："), VoiceNumberField, VoiceSplitKey, VoiceRecipientWidth,
               QStringLiteral("保存为待发语音")},
              [this] { return BuildMessagePanel(); }, [this] { TimedSendClick(); }, [this] { SendClick(); });

    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TVoiceSendForm::Timer1Timer);
}

QWidget *TVoiceSendForm::BuildVoicePanel(QWidget *parent)
{
    Panel7 = new QFrame(parent);
    auto *layout = new QVBoxLayout(Panel7);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("语音标题："), Panel7));
    Edit1 = new QLineEdit(Panel7);
    Edit1->setMaxLength(VoiceTitleChars);
    // textEdited fires for the user's typing but not for setText, so titles put in by the code
    // leave titleTyped_ alone.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { titleTyped_ = true; });
    titleRow->addWidget(Edit1, 1);
    layout->addLayout(titleRow);

    auto *playerRow = new QHBoxLayout;
    PlayButton = VoicePlayerButton(QStyle::SP_MediaPlay, QStringLiteral("播放"), Panel7, playerRow);
    PauseButton = VoicePlayerButton(QStyle::SP_MediaPause, QStringLiteral("暂停"), Panel7, playerRow);
    StopButton = VoicePlayerButton(QStyle::SP_MediaStop, QStringLiteral("停止"), Panel7, playerRow);
    ClearButton = VoicePlayerButton(QStyle::SP_DialogDiscardButton, QStringLiteral("清除语音"), Panel7, playerRow);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel7);
    TrackBar1->setEnabled(false);
    TrackBar1->setMaximum(0);
    playerRow->addWidget(TrackBar1, 1);
    Label4 = new QLabel(QStringLiteral("无语音"), Panel7);
    Label6 = new QLabel(QStringLiteral("0秒"), Panel7);
    playerRow->addWidget(Label4);
    playerRow->addWidget(Label6);
    layout->addLayout(playerRow);
    connect(PlayButton, &QToolButton::clicked, this, &TVoiceSendForm::PlayClick);
    connect(PauseButton, &QToolButton::clicked, this, &TVoiceSendForm::PauseClick);
    connect(StopButton, &QToolButton::clicked, this, &TVoiceSendForm::StopClick);
    connect(ClearButton, &QToolButton::clicked, this, &TVoiceSendForm::ClearVoice);

    auto *sources = new QHBoxLayout;
    const QList<QPair<QString, void (TVoiceSendForm::*)()>> sourceButtons{
        {QStringLiteral("自录语音"), &TVoiceSendForm::RecordVoiceClick},
        {QStringLiteral("从语音库选择"), &TVoiceSendForm::LibraryVoiceClick},
        {QStringLiteral("选择语音文件"), &TVoiceSendForm::FileVoiceClick}};
    for (const auto &[caption, handler] : sourceButtons) {
        auto *button = new QPushButton(caption, Panel7);
        // In a dialog, Enter presses an auto-default button, so Enter in the title field could
        // open the recorder.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        sources->addWidget(button);
    }
    sources->addStretch();
    layout->addLayout(sources);

    player_ = new QMediaPlayer(this);
    // A file whose length its header does not tell (an mp3) is measured by the player.
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // A length read from the header wins. The voiceFile_ test drops a duration that arrives
        // after the voice was cleared, which would otherwise leave a length without a voice.
        if (!voiceFile_.isEmpty() && lengthMs_ <= 0 && duration > 0) {
            lengthMs_ = duration;
            ShowLength();
        }
    });
    return Panel7;
}

QWidget *TVoiceSendForm::BuildMessagePanel()
{
    auto *panel = new QFrame(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 6, 6, 6);
    layout->addWidget(BuildVoicePanel(panel));

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("文本内容：(自动用语音播放该内容)   字数:"), panel));
    Label7 = new QLabel(QStringLiteral("0"), panel);
    textRow->addWidget(Label7);
    textRow->addStretch();
    Label8 = new QLabel(LimitText(VoiceTab::VoiceMessage), panel);
    textRow->addWidget(Label8);
    layout->addLayout(textRow);
    RichEdit1 = new QPlainTextEdit(panel);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { ShowEditorMenu(RichEdit1, position); });
    // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    connect(RichEdit1, &QPlainTextEdit::textChanged, this,
            [this] { Label7->setText(QString::number(RichEdit1->toPlainText().size())); });
    layout->addWidget(RichEdit1, 1);

    TabSet1 = new QTabBar(panel);
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->addTab(QStringLiteral("    发送语音短信    "));
    TabSet1->addTab(QStringLiteral("    发送文本语音    "));
    // Connected after the tabs are added, so TabChanged does not run when the first tab becomes
    // current; Label8 got that tab's limit above.
    connect(TabSet1, &QTabBar::currentChanged, this, &TVoiceSendForm::TabChanged);
    layout->addWidget(TabSet1);
    return panel;
}

QString TVoiceSendForm::AskNumbers()
{
    return TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入电话号码(多个号码之间用逗号隔开)"),
                              QString());
}

QString TVoiceSendForm::ChooseVoiceFile()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("请选择语音文件(大小不能超过500K)"), QString(),
                                        QStringLiteral("*.wav;*.mp3 (*.wav *.mp3)"));
}

std::optional<ChosenVoice> TVoiceSendForm::RecordVoice()
{
    // Each recording goes to the same temporary file, so a new one replaces the samples of the
    // last.
    TRecordForm recorder(this, QDir(common_.TempFolder).filePath(QStringLiteral("tmp000.wav")));
    recorder.Edit1->setText(QStringLiteral("自录语音"));
    if (recorder.exec() != QDialog::Accepted)
        return std::nullopt;
    return ChosenVoice{recorder.RecordingPath(), recorder.Edit1->text()};
}

std::optional<ChosenVoice> TVoiceSendForm::PickLibraryVoice()
{
    TWaveBoxForm library(this, common_, DataFolder::FilePath(QStringLiteral("WavPackage.db")), common_.TempFolder);
    library.PickMode = true;
    if (library.exec() != QDialog::Accepted)
        return std::nullopt;
    return ChosenVoice{library.PickedFile, library.PickedTitle};
}

int TVoiceSendForm::AddNumbersToQueue(const QString &numbers, bool check, bool showProgress)
{
    QStringList list = SmsQueueFiller::ParseNumbers(numbers);
    // A default QString equals an empty one, so this drops empty entries as well as null ones; a
    // text with nothing else returns -1.
    list.removeAll(QString());
    if (list.isEmpty())
        return -1;
    // Each refused number is reported on its own and the rest go on, so one bad entry does not
    // lose the others. If none passes, the result is 0 rather than -1.
    if (check) {
        QStringList valid;
        for (const QString &number : std::as_const(list)) {
            if (TCommon::IsPhoneNumber(number))
                valid << number;
            else
                Inform(number + VoiceMessage::InvalidNumberSuffix);
        }
        list = valid;
    }
    if (list.isEmpty())
        return 0;
    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("载入进度"));
    const auto step = QueueFillProgress(progress, showProgress);
    TypedLineSet listed(TypedNumbers(false));
    // Ticking the new items would otherwise send the list's itemChanged for each; the caller
    // updates the counters once from the returned number instead.
    const QSignalBlocker blocker(CheckListBox1);
    // Only numbers not listed yet are added and counted: a number typed again is no new one.
    int added = 0;
    for (int i = 0; i < list.size(); ++i) {
        // Add also records the number, so one that occurs twice in the same text is listed once:
        // 101, 102, 101 on an empty list gives added = 2.
        if (listed.Add(list.at(i))) {
            auto *item = new QListWidgetItem(list.at(i), CheckListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            ++added;
        }
        // Asked after the number is in the list, so a cancel keeps what was added and the returned
        // count matches it.
        if (!step(i + 1, int(list.size())))
            return added;
    }
    return added;
}

void TVoiceSendForm::TypeNumbersClick()
{
    const QString numbers = TypedNumberListForm(AskNumbers(), IsPhoneNumber);
    if (numbers.isEmpty())
        return;
    const int added = AddNumbersToQueue(numbers, true, false);
    // -1 (nothing typed) and 0 (none valid or none new) leave the list as it was, so the counters
    // stay too.
    if (added > 0) {
        UpdateTotalCount();
        UpdateSelectedCount(added, QLatin1Char('+'));
    }
}

void TVoiceSendForm::AddContactsClick()
{
    PickContactsInto(
        [this](const QString &filter) {
            const int field = common_.ChoosePhoneField();
            common_.FillVoiceSendQueue(ADOQuery1, filter, field);
            OpenQueue();
        },
        ListMessage::LoadFailed);
}

VoiceTab TVoiceSendForm::CurrentTab() const
{
    return TabSet1->currentIndex() == 1 ? VoiceTab::SpokenText : VoiceTab::VoiceMessage;
}

// False for an mp3 until the player has reported its length, so a send pressed right after
// choosing one can still find no voice.
bool TVoiceSendForm::VoiceLoaded() const
{
    return !voiceFile_.isEmpty() && lengthMs_ > 0;
}

void TVoiceSendForm::ShowLength()
{
    // Whole seconds, rounded down: 7900 ms shows 7, and an unknown length shows 0.
    Label6->setText(QString::number(lengthMs_ > 0 ? lengthMs_ / 1000 : 0) + QStringLiteral("秒"));
}

void TVoiceSendForm::LoadVoice(const QString &path)
{
    // Both fields are set before setSource because the durationChanged handler tests them: with
    // the length of the previous voice still in place it would ignore the one reported for a new
    // mp3.
    voiceFile_ = path;
    lengthMs_ = WavDurationMs(path);
    player_->setSource(QUrl::fromLocalFile(path));
    ShowLength();
    // FileVoiceClick gets here without ClearVoice, so an earlier voice may still have been
    // playing; its timer, buttons and slider are reset.
    Timer1.stop();
    PauseButton->setEnabled(false);
    StopButton->setEnabled(false);
    PlayButton->setEnabled(true);
    ClearButton->setEnabled(true);
    TrackBar1->setValue(0);
    Label4->clear();
}

void TVoiceSendForm::ClearVoice()
{
    if (!voiceFile_.isEmpty()) {
        // StopClick comes first because it enables Play while voiceFile_ is set and writes its own
        // status; the lines after this block then have the last word. Without a voice the player
        // is left alone.
        StopClick();
        player_->setSource(QUrl());
        voiceFile_.clear();
        lengthMs_ = 0;
    }
    for (QToolButton *button : {PlayButton, PauseButton, StopButton, ClearButton})
        button->setEnabled(false);
    TrackBar1->setValue(0);
    Label6->setText(QStringLiteral("0秒"));
    Label4->setText(QStringLiteral("无语音"));
}

void TVoiceSendForm::TakeChosenVoice(const std::optional<ChosenVoice> &chosen, const QString &missingText,
                                     bool keepTypedTitle)
{
    // A cancelled dialog is passed over silently, while an accepted one whose file is gone tells
    // the user. The callers cleared the voice beforehand, so either way none is set.
    if (!chosen)
        return;
    if (!QFileInfo(chosen->file).isFile()) {
        Inform(missingText);
        return;
    }
    LoadVoice(chosen->file);
    // titleTyped_ alone is not enough: the user or ClearSentMessage may have emptied the field,
    // and neither resets the flag.
    if (keepTypedTitle && titleTyped_ && !Edit1->text().isEmpty())
        return;
    Edit1->setText(chosen->title);
    titleTyped_ = false;
}

void TVoiceSendForm::RecordVoiceClick()
{
    // The player has to let go of the temporary recording before the recorder writes to that path
    // again. A cancelled recording therefore leaves no voice set.
    ClearVoice();
    TakeChosenVoice(RecordVoice(), VoiceMessage::RecordingMissing, false);
}

void TVoiceSendForm::LibraryVoiceClick()
{
    ClearVoice();
    // A title the user typed stays; the library's title names the voice only when there is none.
    TakeChosenVoice(PickLibraryVoice(), VoiceMessage::PickedMissing, true);
}

void TVoiceSendForm::FileVoiceClick()
{
    const QString path = ChooseVoiceFile();
    // Unlike the recorder and the library, a cancel or a refused file leaves the voice already
    // loaded as it was, since nothing changes before LoadVoice.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (FileSizeOf(path) > VoiceFile::MaxBytes) {
        Inform(VoiceMessage::FileTooLarge);
        return;
    }
    LoadVoice(path);
    // Replaces a typed title too, and marks the new one as not typed so that a later library pick
    // may replace it.
    Edit1->setText(QStringLiteral("语音文件"));
    titleTyped_ = false;
}

void TVoiceSendForm::PlayClick()
{
    PauseButton->setEnabled(true);
    StopButton->setEnabled(true);
    PlayButton->setEnabled(false);
    Label4->setText(QStringLiteral("正在播放"));
    // Also continues after PauseClick: the player keeps its position, and the timer moves the
    // slider on from there.
    player_->play();
    Timer1.start();
}

void TVoiceSendForm::PauseClick()
{
    PlayButton->setEnabled(true);
    Label4->setText(QStringLiteral("播放暂停"));
    player_->pause();
    Timer1.stop();
    PauseButton->setEnabled(false);
}

void TVoiceSendForm::StopClick()
{
    player_->stop();
    player_->setPosition(0);
    Timer1.stop();
    PauseButton->setEnabled(false);
    StopButton->setEnabled(false);
    // The timer and SendMessages call this as well as the button; Play comes back only while there
    // is a voice to play.
    PlayButton->setEnabled(!voiceFile_.isEmpty());
    TrackBar1->setValue(0);
    Label4->setText(QStringLiteral("停止"));
}

void TVoiceSendForm::Timer1Timer()
{
    const int length = int(lengthMs_ / 1000);
    // Set on each tick because the length of an mp3 may become known only after playing has begun.
    TrackBar1->setMaximum(length);
    // A player without a sound device stops by itself: the run is over then as well.
    if (player_->position() / 1000 >= length || player_->playbackState() == QMediaPlayer::StoppedState) {
        StopClick();
        return;
    }
    TrackBar1->setValue(int(player_->position() / 1000));
}

void TVoiceSendForm::TabChanged(int index)
{
    const VoiceTab tab = index == 1 ? VoiceTab::SpokenText : VoiceTab::VoiceMessage;
    Panel7->setVisible(tab == VoiceTab::VoiceMessage);
    // The voice is dropped, not just hidden with its panel, because SendMessages and SaveAsPending
    // take voiceFile_ whatever the tab. Going back to the first tab starts without a voice.
    if (tab == VoiceTab::SpokenText)
        ClearVoice();
    Label8->setText(LimitText(tab));
}

void TVoiceSendForm::SendClick()
{
    RecoverBeforeSend();
    const QString refusal = VoiceSendRefusal(UpdateTotalCount(), CurrentTab(), VoiceLoaded(), RichEdit1->toPlainText());
    if (!refusal.isEmpty()) {
        Inform(refusal);
        // Only a missing text is put right in the editor, so only then does it get the focus.
        if (refusal == VoiceMessage::EmptyText)
            RichEdit1->setFocus();
        return;
    }
    StartSend(false, [this](const QString &schedule) { SendMessages(schedule); });
}

void TVoiceSendForm::TimedSendClick()
{
    RecoverBeforeSend();
    const QString refusal =
        VoiceTimedSendRefusal(UpdateTotalCount(), CurrentTab(), VoiceLoaded(), RichEdit1->toPlainText());
    if (!refusal.isEmpty()) {
        Inform(refusal);
        if (refusal == VoiceMessage::EmptyText)
            RichEdit1->setFocus();
        return;
    }
    StartSend(true, [this](const QString &schedule) { SendMessages(schedule); });
}

QList<MediaRecipient> TVoiceSendForm::TickedRecipients(const QString &typedUnit) const
{
    // typedUnit is the unit given to the typed numbers; sending and saving as pending each pass
    // their own text.
    return TickedMediaRecipients(ADOQuery1, VoiceNumberField, *CheckListBox1, typedUnit);
}

void TVoiceSendForm::SendMessages(const QString &schedule)
{
    MediaSendJob job;
    job.kind = MediaKind::Voice;
    // A false return ends the send before the player is touched, so the voice stays ready.
    if (!GatherJob(job, [this] { return TickedRecipients(VoiceMessage::TypedUnitSent); }, VoiceMessage::NoRecipient,
                   schedule))
        return;
    job.title = Edit1->text();
    job.content = RichEdit1->toPlainText();
    job.file = voiceFile_;

    // The player lets go of the file while the service reads it.
    const qint64 length = lengthMs_;
    if (!voiceFile_.isEmpty())
        StopClick();
    player_->setSource(QUrl());

    // Runs however the send ends, also by an exception, and makes the voice playable again. It
    // does nothing when the form was accepted, there was no voice, or the voice was changed during
    // the run.
    const auto reopen = qScopeGuard([this, file = job.file, length] {
        if (result() == QDialog::Accepted || file.isEmpty() || voiceFile_ != file)
            return;
        player_->setSource(QUrl::fromLocalFile(file));
        lengthMs_ = length;
        ShowLength();
        PlayButton->setEnabled(true);
    });
    RunSend(job, VoiceRunTexts());
}

const MediaRunTexts &TVoiceSendForm::VoiceRunTexts()
{
    // The texts are positional, so their order has to follow the members of MediaRunTexts. Being
    // static, they outlive the form and the returned reference stays valid.
    static const MediaRunTexts texts{VoiceMessage::Sent,      VoiceMessage::SendEnded,
                                     VoiceMessage::SendFailed, VoiceMessage::Stopped,
                                     VoiceMessage::EndedWithFailures, VoiceMessage::LeftNumbers,
                                     VoiceMessage::LogFailed, VoiceSendingStatus};
    return texts;
}

QList<MediaRecipient> TVoiceSendForm::RecipientsLeft() const
{
    return TickedRecipients(VoiceMessage::TypedUnitPending);
}

void TVoiceSendForm::ClearSentMessage()
{
    // Title and text only: the voice stays loaded. clear() sends no textEdited, so titleTyped_
    // keeps its value.
    Edit1->clear();
    RichEdit1->clear();
}

void TVoiceSendForm::DeletePendingMessage()
{
    MediaSendLog(common_, MediaKind::Voice, common_.CurrentUserId).DeleteMessage(PendingId);
}

void TVoiceSendForm::SaveAsPending()
{
    const QString text = RichEdit1->toPlainText();
    // The title does not count: a message with only a title is nothing to save, while one
    // recipient, a text or a voice is enough.
    if (text.isEmpty() && UpdateTotalCount() == 0 && voiceFile_.isEmpty()) {
        Inform(VoiceMessage::NothingToSave);
        return;
    }
    PendingVoiceMessage message;
    message.pendingId = PendingId;
    message.title = Edit1->text();
    message.text = text;
    message.voiceFile = voiceFile_;
    PendingVoiceResult saved;
    // A failed save keeps the window open with everything in it.
    if (!DatabaseStep(HandlerError::SaveFailed, [&] {
            // Gathered inside the step because reading the ticked recipients can throw SqlError
            // just as the save can.
            message.recipients = TickedRecipients(VoiceMessage::TypedUnitPending);
            saved = SavePendingVoice(common_, common_.CurrentUserId, DataFolder::FilePath(QStringLiteral("VoiceAwait")),
                                     message);
        }))
        return;
    // No exception reports this, so it is checked apart; nothing was stored, PendingId keeps its
    // value and the window stays open.
    if (saved.copyFailed) {
        Inform(VoiceMessage::CopyFailed);
        return;
    }
    PendingId = saved.id;
    ReloadLogWindow();
    FormClose();
    accept();
}

void TVoiceSendForm::ReloadLogWindow()
{
    // Without a log window there is no list to refresh.
    if (VoiceSendLogForm)
        VoiceSendLogForm->LoadRecords();
}
