#pragma once
// The main window: an MDI frame with the menu bar, the tool bar, the navigation bar and the
// status bar, and the tray icon. Its creation writes the logged-in user's state into TCommon,
// hands the service server and proxy to TNetCommon, warns about a low balance, hides what
// the user's rights exclude and logs in to the telephone server; its closing ends the program.
// While it exists it is TCommon's status bar and inbox captions.

#include "core/InboxCaptions.h"
#include "shell/FeatureWindows.h"

#include <QMainWindow>

class NavigationBar;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int StatusPanelCount = 4;

    // Needs Common (logged in) and NetCommon. Throws SqlError when a step of the creation
    // fails: the window must not be used with the rights unapplied.
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QMdiArea *MdiArea;
    NavigationBar *dxNavBar1;
    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QProgressBar *ProgressBar1;
    QSystemTrayIcon *TrayIcon = nullptr;
    // The telephone server keep-alive: a login every 180 s, on only with the phone right.
    QTimer *Timer1;

    // String 2 of the branding file; empty when it did not load.
    QString RechargeCardPage;
    // -1 until a group selection has been applied to the contact list.
    int SelectedContactGroupId = -1;

    // Writes a panel of the status bar (0 messages, 1 receive progress, 3 the telephone link).
    void SetStatusText(const QString &text, int panel);
    QString StatusText(int panel) const;
    // The unread count in the caption of the SMS or mail group and its inbox entry.
    void SetInboxCaptions(InboxKind kind, const InboxCaptions &captions);

    // The feature-window convention: created on first use, restored, brought forward, its
    // navigation entry selected. Nothing when the window is not registered.
    QWidget *OpenFeatureWindow(FeatureWindow window);
    // Creates a window of the start-up order as an MDI child and shows it.
    QWidget *CreateFirstWindow(FeatureWindow window);
    // The closing steps have run; they run once.
    bool IsClosed() const { return closed_; }

public slots:
    void FormCreate();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void MinimizeToTray();
    void Timer1Timer();
    void N10Click();            // 退出
    void N35Click();            // 系统设置
    void N34Click();            // 余额查询 of the service account
    void dxBarButton42Click();  // 余额查询 of the interactive account
    void dxBarButton14Click();  // 服务号查询
    void N62Click();            // 怎样购买充值卡
    void dxNavBar1Item16Click(); // 快速拨号
    void N30Click();            // 短语库
    void N31Click();            // 发送短信
    void N40Click();            // 接收短信
    void dxBarButton33Click();  // 发送个性化短信
    void N33Click();            // 帐户充值
    void dxBarButton15Click();  // 查看软件通知

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void BuildStatusBar();
    void BuildCommands();
    QMenu *Menu(const QString &caption);
    QAction *AddMenuItem(QMenu *menu, const QString &caption, const QString &objectName, void (TMainForm::*handler)());
    void AddFeatureCommands();
    void AddQuickDialCommands();
    void AddSmsCommands();
    void AddContactDataCommands();
    void ApplyRights();
    void StartCtiLink();
    void HandServiceSettings();
    void ShowBalance(const QString &accountId, const QString &password);
    void FormClose();
    void FormDestroy();
    QWidget *AddToMdiArea(QWidget *window);

    void PaintMdiBackground();

    QList<QLabel *> panels_;
    QImage backgroundLogo_;
    QList<QMenu *> menus_;
    bool closed_ = false;
};

// The one instance; null before its creation and after its destruction.
extern TMainForm *MainForm;
