#pragma once
// "语音发送": a recorded, library or file voice with a short text, or a text the service speaks,
// sent to the user's recipient queue and typed telephone numbers, now or at a chosen time, or
// kept as a pending message with its own copy of the voice. Shown modally by its openers. The
// send run lives in MediaSendLoop, the rules in VoiceComposition, the pending store in
// VoicePendingStore; this class holds the widgets and their handlers.

#include "media-messages/MediaSendForm.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MediaSendLoop.h"
#include "media-messages/VoiceComposition.h"

#include <QTimer>

#include <optional>

class MediaGateway;
class QLabel;
class QLineEdit;
class QListWidget;
class QMediaPlayer;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTableView;
class QToolButton;
class SmsQueueModel;
class TCommon;

// A voice handed over by the recorder or the library: its file and its title.
struct ChosenVoice
{
    QString file;
    QString title;
};

class TVoiceSendForm : public TMediaSendForm
{
    Q_OBJECT
public:
    TVoiceSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile = QString());
    ~TVoiceSendForm() override;

    QTabBar *TabSet1 = nullptr;
    QWidget *Panel7 = nullptr; // title, player and voice sources (tab 0)
    QLineEdit *Edit1 = nullptr; // title
    QToolButton *PlayButton = nullptr;
    QToolButton *PauseButton = nullptr;
    QToolButton *StopButton = nullptr;
    QToolButton *ClearButton = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label4 = nullptr; // player status
    QLabel *Label6 = nullptr; // length
    QPlainTextEdit *RichEdit1 = nullptr;
    QLabel *Label7 = nullptr; // characters typed
    QLabel *Label8 = nullptr; // the tab's limit
    QTimer Timer1;

    // Numbers of a comma text into the typed list, ticked; -1 for an empty text, else the count
    // of numbers newly listed (up to where the user cancelled); a listed number is not added again.
    int AddNumbersToQueue(const QString &numbers, bool check, bool showProgress);
    VoiceTab CurrentTab() const;
    // The player's file; empty when no voice is set.
    QString VoiceFile() const { return voiceFile_; }
    // A voice counts once its length is known and not 0.
    bool VoiceLoaded() const;
    // Opens the player on the file and shows its length, ready to play.
    void LoadVoice(const QString &path);
    void ClearVoice();
    void SendMessages(const QString &schedule);
    void SaveAsPending() override;

    // Handlers.
    void TypeNumbersClick();  // 输入号码
    void AddContactsClick();  // 加入联系人
    void RecordVoiceClick();  // 自录语音
    void LibraryVoiceClick(); // 从语音库选择
    void FileVoiceClick();    // 选择语音文件
    void PlayClick();
    void PauseClick();
    void StopClick();
    void Timer1Timer();
    void TabChanged(int index);
    void SendClick();
    void TimedSendClick();

protected:
    // Dialogs; tests answer them.
    virtual QString AskNumbers();
    virtual QString ChooseVoiceFile();
    // The recorder and the library picker; nothing when the user cancelled.
    virtual std::optional<ChosenVoice> RecordVoice();
    virtual std::optional<ChosenVoice> PickLibraryVoice();

private:
    void BuildControls();
    QWidget *BuildMessagePanel();
    QWidget *BuildVoicePanel(QWidget *parent);
    void ShowLength();
    void TakeChosenVoice(const std::optional<ChosenVoice> &chosen, const QString &missingText, bool keepTypedTitle);
    bool titleTyped_ = false; // the title holds what the user typed
    // The ticked grid rows, then the ticked typed numbers with the unit given. Throws SqlError.
    QList<MediaRecipient> TickedRecipients(const QString &typedUnit) const;
    static const MediaRunTexts &VoiceRunTexts();
    QList<MediaRecipient> RecipientsLeft() const override;
    void ClearSentMessage() override;
    void DeletePendingMessage() override;
    void ReloadLogWindow() override;

    QMediaPlayer *player_ = nullptr;
    QString voiceFile_;
    qint64 lengthMs_ = 0;
};
