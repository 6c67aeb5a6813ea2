#pragma once
// "彩信发送": one MMS of up to ten frames (picture, text, sound, play time) with a phone-like
// preview and its size, sent to the user's recipient queue and typed mobile numbers, or kept as
// a pending MMS. The frames live in MmsFrameList, the run in MmsSendRun, the log in
// MmsSendStore; this class holds the widgets and their handlers.

#include "media-messages/MediaSendForm.h"
#include "media-messages/MmsComposer.h"
#include "media-messages/MmsFrameList.h"
#include "media-messages/MmsSendRun.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QMediaPlayer;
class QPlainTextEdit;
class QTextEdit;

namespace MmsMessage {
inline const QString EmptyList = QStringLiteral("发送列表为空，无法发送");
inline const QString NoTitle = QStringLiteral("请输入彩信标题");
inline const QString NoContent = QStringLiteral("彩信内容为空，无法发送");
inline const QString TooLarge = QStringLiteral("彩信大小不能超过50K，请删除部分内容");
inline const QString NoRecipient = QStringLiteral("发送列表为空。请先添加要发送的手机号码，再进行发送");
inline const QString SoundTooLarge = QStringLiteral("选择的语音文件大小不能超过30K,请重新选择");
inline const QString InvalidTypedNumber = QStringLiteral("号码列表里包含有无效的号码，请重新输入该号码");
inline const QString Sent = QStringLiteral("彩信发送成功");
inline const QString SendEnded = QStringLiteral("彩信发送结束");
inline const QString SendFailed = QStringLiteral("彩信发送失败");
inline const QString Stopped = QStringLiteral("彩信发送被终止\r\n");
inline const QString EndedWithFailures = QStringLiteral("彩信发送结束\r\n");
inline const QString LeftNumbers = QStringLiteral("列表里剩余的号码为发送失败或未发送的号码，您可以立即再次进行发送");
inline const QString LeftKeptPending = QStringLiteral("\r\n这些号码已保存为待发彩信");
inline const QString LogFailed = QStringLiteral("彩信已发出，但发送记录保存失败，原因：");
} // namespace MmsMessage

namespace MmsLimit {
constexpr qint64 ContentBytes = 51200;
constexpr qint64 SoundBytes = 30720;
} // namespace MmsLimit

class TMMSSendForm : public TMediaSendForm, public MmsComposer
{
    Q_OBJECT
public:
    TMMSSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile = QString());
    ~TMMSSendForm() override;

    // Set by the windows that install the MMS logs: reloads those that are open.
    static std::function<void()> &ReloadLogWindows();

    QLineEdit *Edit1 = nullptr;      // title
    QComboBox *ComboBox1 = nullptr;  // frame chooser
    QLabel *Label15 = nullptr;       // "共n帧"
    QLabel *Label6 = nullptr;        // size in K
    QLabel *Image2 = nullptr;        // preview picture
    QTextEdit *RichEdit2 = nullptr;  // preview text
    QLineEdit *Edit2 = nullptr;      // play time of the current frame
    QPlainTextEdit *Memo1 = nullptr; // typed numbers, one a line
    QPushButton *Button5 = nullptr;  // 发送记录
    QPushButton *SpeedButton1 = nullptr; // 查询余额

    const MmsFrameList &Frames() const { return frames_; }

    // MmsComposer.
    void SetPendingId(int id) override { PendingId = id; }
    void AddNumbersToQueue(const QString &numbers, bool checkNumbers, bool showProgress) override;
    void LoadLogged(const MmsLoggedContent &content) override;
    bool ShowModal() override;

    // The numbers taken into the queue or the box; -1 for an empty text.
    int AddNumbers(const QString &numbers, bool check, bool showProgress);
    void ComboBox1Select();
    qint64 MmsSize() const { return frames_.contentSize(); }
    void ShowMmsSize();
    void SendMessages();
    void SaveAsPending() override; // 保存为待发彩信

    // Frame commands.
    void PreviousFrameClick();
    void NextFrameClick();
    void InsertFrameClick();
    void DeleteFrameClick();
    void InsertPictureClick();
    void ClearPictureClick();
    void InsertSoundClick();
    void ClearSoundClick();
    void InsertTextClick();
    void ClearTextClick();
    // Other commands.
    void AddContactsClick();
    void ClearAllNumbersClick();
    void LogClick();
    void BalanceClick();
    // The typed numbers checked as the box is left; false (and the line selected) at a bad one.
    bool CheckTypedNumbers();

protected:
    QStringList TypedNumbers(bool tickedOnly) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Dialogs and the player; tests answer them.
    virtual QString ChoosePicture();
    virtual QString ChooseSound();
    virtual std::optional<QString> EditFrameText(const QString &text);
    virtual void PlaySound(const QString &path);
    virtual void StopSound();

private:
    void BuildControls();
    QWidget *BuildMessagePanel();
    QWidget *BuildPreview();
    QWidget *BuildFrameEditor();
    void ShowChooser();
    bool CheckSendable();
    QList<MediaRecipient> Recipients() const;
    void AfterSend(const MmsSendOutcome &outcome, const MmsSendJob &job);
    void RemoveTypedLine(const QString &number);
    void ReloadLogs();

    MmsFrameList frames_;
    QMediaPlayer *player_ = nullptr;
    bool logChanged_ = false;
};
