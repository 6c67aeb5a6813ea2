#pragma once
// The main window: an MDI frame with the menu bar, the tool bar, the navigation bar and the
// status bar, and the tray icon. Its creation writes the logged-in user's state into TCommon,
// hands the service server and proxy to TNetCommon, warns about a low balance, hides what
// the user's rights exclude and logs in to the telephone server; its closing ends the program.
// While it exists it is TCommon's status bar and inbox captions.

#include "core/FeatureWindowRoles.h"
#include "core/InboxCaptions.h"
#include "core/FeatureWindows.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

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
    // The mode each log window was last opened in from here; -1 before the first opening.
    int FaxLogMode = -1;   // 0 pending, 1 sent
    int VoiceLogMode = -1; // 0 pending, 1 sent
    int MailLogMode = -1;  // 1 pending, 2 sent

    // Writes a panel of the status bar (0 messages, 1 receive progress, 3 the telephone link).
    void SetStatusText(const QString &text, int panel);
    QString StatusText(int panel) const;
    // The unread count in the caption of the SMS or mail group and its inbox entry.
    void SetInboxCaptions(InboxKind kind, const InboxCaptions &captions);

    // The feature-window convention: created on first use, restored, brought forward, its
    // navigation entry selected. Nothing when the window is not registered.
    QWidget *OpenFeatureWindow(FeatureWindow window);
    // A log window in a mode: the mode applied, the search emptied, then refreshed when it was
    // open in that mode already, else reloaded. Nothing when the window is not registered.
    QWidget *OpenLogWindow(FeatureWindow window, LogMode mode);
    // The order or work-order list, showing all rows or a period.
    QWidget *OpenPeriodWindow(FeatureWindow window, ListPeriod period);
    // Runs a command of the surface by name: the window's own, a feature window, or a window
    // registered by name; what is not installed says so.
    void RunCommand(const QString &command);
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
    void dxBarButton32Click();  // 模拟来电
    void N67Click();            // 生成导入模板
    void OutLook1Click(int importKind, const QString &itemCaption); // 联系人导入
    void dxBarButton34Click();  // 联系人导出Excel格式
    void N17Click();            // 帮助
    void N53Click();            // 软件在线升级
    void N16Click();            // 关于

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void BuildStatusBar();
    void BuildCommands();
    void BindCommands();
    QAction *AddCommand(QWidget *bar, const char *caption, const char *objectName, const char *command);
    // Opens the window or tells that it is not installed.
    QWidget *ShowFeatureWindow(FeatureWindow window);
    void ShowInMdiArea(QWidget *widget);
    void ApplyRights();
    void StartCtiLink();
    void HandServiceSettings();
    void ShowBalance(const QString &accountId, const QString &password);
    void FormClose();
    void FormDestroy();
    QWidget *AddToMdiArea(QWidget *window);
    void PlaceNewWindow(FeatureWindow feature, QWidget *window);

    void PaintMdiBackground();

    QList<QLabel *> panels_;
    QImage backgroundLogo_;
    QList<QMenu *> menus_;
    QHash<QString, std::function<void()>> commands_;
    bool closed_ = false;
};

// The one instance; null before its creation and after its destruction.
extern TMainForm *MainForm;
