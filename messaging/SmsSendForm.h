#pragma once
// "短信发送": writes one SMS text and sends it to the window's recipient list and typed numbers.
// Shown modally by its opener. The counting, queue filling, sending and saving rules live in
// SmsComposition, SmsQueueFill, SmsSendLoop and SmsDraftStore; this class holds the widgets.

#include "core/RecipientListQuery.h"
#include "messaging/SmsComposition.h"
#include "messaging/SmsSendLoop.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolButton;
class SmsGateway;
class SmsQueueModel;
class TCommon;

class TSMSSendForm : public QDialog
{
    Q_OBJECT
public:
    // What the window needs from windows and modules outside this folder.
    struct Hooks
    {
        std::function<std::optional<QString>()> pickContacts; // the contact picker's where clause
    };

    TSMSSendForm(QWidget *owner, TCommon &common, SmsGateway &gateway, Hooks hooks = {},
                 QString settingsFile = QString());
    ~TSMSSendForm() override;

    // Fields the openers and the send loop use.
    qint16 PreviewPage = 1;
    bool StopRequested = false;
    qint16 SegmentTextChars = SmsSegment::MobileChars;
    int MobileSegmentChars = SmsSegment::MobileChars;
    int PhsSegmentChars = SmsSegment::PhsChars;
    QString LogNote;
    bool CloseWhenSent = false;
    int DraftId = -1;

    // Components; null until built, so that nothing reads them before.
    RecipientListQuery ADOQuery1;
    QTableView *DBGridEh1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr;
    QPlainTextEdit *RichEdit2 = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel6 = nullptr;
    QFrame *Panel9 = nullptr;
    QFrame *Panel10 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Label2 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLabel *Label13 = nullptr, *Label16 = nullptr, *Label21 = nullptr, *InsLenLab = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr, *CheckBox5 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *dxBarCombo1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QToolButton *InsertBtn = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *dxBarButton2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QPushButton *PreButton = nullptr, *NextButton = nullptr;
    QPushButton *Button1 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr, *Button2 = nullptr;
    QPushButton *Button4 = nullptr, *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr;
    QPushButton *Button8 = nullptr, *Button11 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    int AddNumbersToQueue(const QString &numbers, bool validate, bool showProgress);
    int CountRecipients();
    void UpdateSelectedCount(int n, QChar op = QLatin1Char('!'));
    void UpdateContentInfo();
    void ToggleSendMark();
    void SendMessages(bool push, const QString &schTime);

    // Handlers.
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void Memo1Exit();
    void InsertBtnClick();
    void Button11Click();
    void PreButtonClick();
    void NextButtonClick();
    void SpeedButton4Click();
    void Button8Click();
    void Button6Click();
    void Button5Click();
    void Button4Click();
    void PopupMenu1Popup(const QPoint &position);
    void PopupMenu2Popup();
    void AddToPhraseCategory(qint64 categoryId);
    void dxBarButton2Click();
    void dxBarCombo1Change();
    void SpeedButton1Click();
    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button2Click();

    bool PushMode() const;
    bool Interactive() const;
    QString StatusText(int panel) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Message boxes; tests answer them.
    virtual void Inform(const QString &text);
    // What the window's close could not do, told in the close's one box once it went.
    virtual void InformAfterClose(const QString &text);
    virtual bool AskRetry(const QString &question);
    // A text with numbers below it, in a window that scrolls when they are many.
    virtual void InformNumbers(const QString &text, const QString &numbers);
    // The held numbers among the recipients, named: true sends them again.
    virtual bool AskSendHeld(const HeldNumbers &held);
    // The notices of sends cut short that the user has not seen.
    virtual void ShowSendNotices();

private:
    void BuildControls();
    // Closes as 取消 does, without asking about the numbers still listed.
    void CloseWindow();
    QWidget *BuildRecipientPanel();
    QWidget *BuildContentPanel();
    void BuildToolBar(class QToolBar *bar);
    SmsContentOptions ContentOptions() const;
    QStringList TypedLines() const;
    void SetStatus(int panel, const QString &text);
    void SetBalanceLabel(double balance, int decimals);
    // Asks the gateway for the balance of the selected SMS type and shows it; a failure is told
    // with the gateway's text and gives nothing.
    std::optional<double> QueryBalance();
    bool DatabaseStep(const QString &prefix, const std::function<void()> &work);
    double LabelNumber(const QLabel *label) const;
    void OpenQueue();
    bool HasRecipients();
    // Held numbers go only on the user's word, whatever the message: without it they leave the
    // recipients (kept in heldLeftOut_ for the end message), and their holds end with the send's
    // end; with it they leave their holds as the run writes them ahead (job.held). False when the
    // look-up failed (told).
    bool LeaveOutHeld(SmsSendJob &job);
    void ShowPreviewPane(bool open);
    void ClearQueue();
    // The send's recipients: the marked queue rows, then the typed numbers; in push mode only
    // numbers of class 1. Throws SqlError.
    QList<SmsRecipient> CollectRecipients(bool push);
    // The send loop under its progress window.
    SmsSendOutcome RunSendLoop(const SmsSendJob &job);
    void ShowSendResult(const SmsSendOutcome &outcome);

    TCommon &common_;
    SmsGateway &gateway_;
    SmsQueueModel *queueModel_ = nullptr;
    Hooks hooks_;
    QString settingsFile_;
    SmsContentInfo info_;
    int selected_ = 0;
    bool previewOpen_ = true;
    QWidget *progress_ = nullptr; // the send's progress window while it shows
    HeldNumbers heldLeftOut_;     // of the last send
    QLabel *status0_ = nullptr;
    QLabel *status1_ = nullptr;
};
