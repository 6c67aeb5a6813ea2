#pragma once
// "短信发送": writes one SMS text and sends it to the user's recipient queue and typed numbers.
// Shown modally by its opener. The counting, queue filling, sending and saving rules live in
// SmsComposition, SmsQueueFill, SmsSendLoop and SmsDraftStore; this class holds the widgets.

#include "core/CommonDataSet.h"
#include "messaging/SmsComposition.h"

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
class TCommon;

class TSMSSendForm : public QDialog
{
    Q_OBJECT
public:
    // What the window needs from windows and modules outside this folder.
    struct Hooks
    {
        std::function<std::optional<QString>()> pickContacts; // the contact picker's where clause
        std::function<void()> sendLogChanged;                 // the sent-SMS log reloads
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

    // Components.
    SqlDataSet ADOQuery1;
    QTableView *DBGridEh1;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *RichEdit1;
    QPlainTextEdit *RichEdit2;
    QFrame *Panel1;
    QFrame *Panel6;
    QFrame *Panel9;
    QFrame *Panel10;
    QSplitter *Splitter1;
    QLabel *Label2, *Label5, *Label6, *Label9, *Label10, *Label13, *Label16, *Label21, *InsLenLab;
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
    QComboBox *ComboBox1;
    QComboBox *dxBarCombo1;
    QLineEdit *Edit2;
    QToolButton *InsertBtn;
    QToolButton *SpeedButton4;
    QToolButton *dxBarButton2;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton3;
    QMenu *PopupMenu2;
    QPushButton *PreButton, *NextButton;
    QPushButton *Button1, *BitBtn1, *BitBtn2, *Button2, *Button4, *Button5, *Button6, *Button7, *Button8, *Button11;
    QStatusBar *StatusBar1;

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
    virtual bool AskRetry(const QString &question);

private:
    void BuildControls();
    QWidget *BuildRecipientPanel();
    QWidget *BuildContentPanel();
    void BuildToolBar(class QToolBar *bar);
    SmsContentOptions ContentOptions() const;
    QStringList TypedLines() const;
    void SetStatus(int panel, const QString &text);
    void SetBalanceLabel(double balance, int decimals);
    double LabelNumber(const QLabel *label) const;
    void OpenQueue();
    bool HasRecipients();
    void ShowPreviewPane(bool open);
    void ClearQueue();

    TCommon &common_;
    SmsGateway &gateway_;
    Hooks hooks_;
    QString settingsFile_;
    SmsContentInfo info_;
    int selected_ = 0;
    bool previewOpen_ = true;
    QWidget *progress_ = nullptr; // the send's progress window while it shows
    QLabel *status0_;
    QLabel *status1_;
};
