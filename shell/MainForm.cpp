#include "shell/MainForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/MyMessageForm.h"
#include "core/ShellOpen.h"
#include "core/WindowOpeners.h"
#include "contacts/ContactFilter.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSettings.h"
#include "messaging/ReceptionStart.h"
#include "messaging/SmsCommands.h"
#include "shell/Branding.h"
#include "shell/NavigationBar.h"
#include "shell/RightsTable.h"
#include "shell/ServiceSettings.h"
#include "shell/ShellDialogs.h"
#include "shell/UserState.h"
#include "telephony/CtiClient.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

TMainForm *MainForm = nullptr;

namespace {

constexpr int NavigationWidth = 180;
constexpr int NavigationMinimumWidth = 80;
const int PanelWidths[TMainForm::StatusPanelCount] = {300, 200, 150, 120};

// The submenus from left to right, with the object names the rights table hides them by.
struct MenuName
{
    const char *caption;
    const char *objectName;
};
const MenuName MenuOrder[] = {
    {"设置(&O)", "SetupMenu"},      {"电话管理(&P)", "dxBarSubItem3"}, {"邮件(&E)", "dxBarSubItem2"},
    {"备忘录(&Y)", "MemoMenu"},     {"客户资料(&T)", "ContactMenu"},   {"短信管理(&S)", "N4"},
    {"彩信管理(&C)", "MmsMenu"},    {"网络传真(&F)", "N41"},           {"语音广播(&V)", "dxBarSubItem1"},
    {"软件管理(&M)", "AccountMenu"}, {"数据管理(&D)", "DataMenu"},      {"帮助(&H)", "HelpMenu"},
};

const char *const TemporaryRecordings[] = {"tmp000.wav", "tmp001.wav", "tmp101.wav"};

constexpr int CtiKeepAliveMilliseconds = 180000;

// The navigation entry that carries the inbox's unread count.
FeatureWindow InboxWindow(InboxKind kind)
{
    return kind == InboxKind::Sms ? FeatureWindow::SmsInbox : FeatureWindow::MailInbox;
}

// The setting's message; until the settings dialog is installed it says where the setting will be.
QString SettingMessage(const QString &text, const QString &place)
{
    if (ShellDialogs::IsRegistered(ShellDialog::Settings))
        return text;
    return text + QStringLiteral("\r\n\r\n设置位置：系统设置 → ") + place + QStringLiteral("（系统设置窗口尚未安装）");
}

QIcon ApplicationIcon()
{
    const BrandingLibrary branding;
    const QImage icon = branding.Picture(QStringLiteral("ICON"));
    return icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    MainForm = this;
    MainWindowRef::Set(this);
    setWindowTitle(ApplicationTitle());
    Timer1 = new QTimer(this);
    Timer1->setInterval(CtiKeepAliveMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    BuildWindow();
    Common->SetMainWindowHooks({[this](const QString &text, int panel) { SetStatusText(text, panel); },
                                [this](InboxKind kind, const InboxCaptions &captions) {
                                    SetInboxCaptions(kind, captions);
                                }});
    AddTrayIcon();
    try {
        FormCreate();
    } catch (...) {
        // The destructor does not run for a constructor that throws: the globals must not
        // point at the window afterwards.
        FormDestroy();
        throw;
    }
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::BuildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    dxNavBar1 = new NavigationBar(splitter);
    dxNavBar1->setMinimumWidth(NavigationMinimumWidth);
    MdiArea = new QMdiArea(splitter);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->installEventFilter(this);
    splitter->addWidget(dxNavBar1);
    splitter->addWidget(MdiArea);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({NavigationWidth, 1000});
    setCentralWidget(splitter);

    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    BuildStatusBar();
}

void TMainForm::BuildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panels_.append(panel);
        if (i == 0) {
            panel->setMinimumWidth(PanelWidths[0] / 2);
            StatusBar1->addWidget(panel, 1);
        } else {
            panel->setFixedWidth(PanelWidths[i]);
            StatusBar1->addPermanentWidget(panel);
        }
    }
    ProgressBar1 = new QProgressBar(panels_[2]);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(1, 2, PanelWidths[2] - 2, 16);
}

void TMainForm::SetStatusText(const QString &text, int panel)
{
    if (panel < 0 || panel >= StatusPanelCount)
        return;
    panels_[panel]->setText(text);
    panels_[panel]->repaint();
}

QString TMainForm::StatusText(int panel) const
{
    return panel >= 0 && panel < StatusPanelCount ? panels_[panel]->text() : QString();
}

void TMainForm::SetInboxCaptions(InboxKind kind, const InboxCaptions &captions)
{
    const FeatureWindowPlace &place = FeatureWindows::PlaceOf(InboxWindow(kind));
    dxNavBar1->SetGroupCaption(QString::fromUtf8(place.navigationGroup), captions.group);
    dxNavBar1->SetEntryCaption(QLatin1String(place.navigationObjectName), captions.item);
}

void TMainForm::FormCreate()
{
    TCommon &common = *Common;
    const BrandingLibrary branding;
    if (!branding.IsLoaded())
        ShowMessage(this, BrandingLibrary::LoadFailureText());

    common.IsAdmin = UserState::IsAdministrator(common.CurrentUserId);
    common.BindUserQueries();
    common.LoadVisibleUsers();
    const double balance = UserState::LoadAccount(common);
    RechargeCardPage = branding.Text(2);
    backgroundLogo_ = branding.Picture(QStringLiteral("ABOUT_LOGO"));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());

    HandServiceSettings();
    if (UserState::IsLowBalance(common.ServiceAccountId, balance, common.AccountType))
        AskWithButtons(QStringLiteral("提示"), QStringLiteral("您目前的帐户余额已经少于10元，请您尽快充值。"),
                       QStringLiteral("确定(&O)"));

    BuildCommands();
    common.UpdateSmsInboxCaption();
    common.UpdateMailInboxCaption();
    dxNavBar1->SelectFirst();
    UserState::LoadRights(common);
    ApplyRights();
    StartCtiLink();
    ToolBar1->setVisible(!ToolBar1->actions().isEmpty());
    dxNavBar1->setVisible(dxNavBar1->GroupCount() > 0);
    PaintMdiBackground();
}

void TMainForm::HandServiceSettings()
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    const ServiceServer server = ServiceServer::Read(saveDat);
    NetCommon->SetServer(server.host, server.port);
    const ProxySettings proxy = ProxySettings::Read(saveDat);
    if (proxy.used)
        NetCommon->ApplyProxy(proxy.host, proxy.port, proxy.user, proxy.password);
    if (server.host.isEmpty()) {
        AskWithButtons(QStringLiteral("提示"),
                       SettingMessage(QStringLiteral("请先设置服务器地址"), QStringLiteral("网络 → 服务器地址列表")),
                       QStringLiteral("确定(&O)"));
        N35Click();
    }
}

QMenu *TMainForm::Menu(const QString &caption)
{
    for (QMenu *menu : std::as_const(menus_)) {
        if (menu->title() == caption)
            return menu;
    }
    return nullptr;
}

QAction *TMainForm::AddMenuItem(QMenu *menu, const QString &caption, const QString &objectName,
                                void (TMainForm::*handler)())
{
    QAction *action = menu->addAction(caption, this, handler);
    action->setObjectName(objectName);
    return action;
}

void TMainForm::BuildCommands()
{
    for (const MenuName &name : MenuOrder) {
        auto *menu = new QMenu(QString::fromUtf8(name.caption), this);
        menu->menuAction()->setObjectName(QLatin1String(name.objectName));
        menus_.append(menu);
    }
    QMenu *setup = Menu(QStringLiteral("设置(&O)"));
    if (ShellDialogs::IsRegistered(ShellDialog::Settings))
        AddMenuItem(setup, QStringLiteral("系统设置(&S)"), QStringLiteral("N35"), &TMainForm::N35Click);
    setup->addSeparator();
    AddMenuItem(setup, QStringLiteral("退出(&X)"), QStringLiteral("N10"), &TMainForm::N10Click);

    AddFeatureCommands();
    AddContactDataCommands();
    AddQuickDialCommands();
    AddSmsCommands();
    if (ShellDialogs::IsRegistered(ShellDialog::Settings)) {
        QAction *settings = ToolBar1->addAction(QStringLiteral("系统设置"), this, &TMainForm::N35Click);
        settings->setObjectName(QStringLiteral("SettingsButton"));
    }
    if (WindowOpeners::Factories().SmsSend) {
        QAction *send = ToolBar1->addAction(QStringLiteral("发送短信"), this, &TMainForm::N31Click);
        send->setObjectName(QStringLiteral("dxBarLargeButton8"));
    }

    QMenu *account = Menu(QStringLiteral("软件管理(&M)"));
    QMenu *serviceAccount = account->addMenu(QStringLiteral("普通短信帐号管理"));
    AddMenuItem(serviceAccount, QStringLiteral("服务号查询"), QStringLiteral("dxBarButton14"),
                &TMainForm::dxBarButton14Click);
    AddMenuItem(serviceAccount, QStringLiteral("帐户充值(&C)"), QStringLiteral("N33"), &TMainForm::N33Click);
    AddMenuItem(serviceAccount, QStringLiteral("余额查询(&B)"), QStringLiteral("N34"), &TMainForm::N34Click);
    QMenu *interactiveAccount = account->addMenu(QStringLiteral("互动短信帐号管理"));
    AddMenuItem(interactiveAccount, QStringLiteral("余额查询"), QStringLiteral("dxBarButton42"),
                &TMainForm::dxBarButton42Click);

    QMenu *help = Menu(QStringLiteral("帮助(&H)"));
    AddMenuItem(help, QStringLiteral("查看软件通知(&N)"), QStringLiteral("dxBarButton15"),
                &TMainForm::dxBarButton15Click);
    help->addSeparator();
    AddMenuItem(help, QStringLiteral("怎样购买充值卡(&C)"), QStringLiteral("N62"), &TMainForm::N62Click);
    for (QMenu *menu : std::as_const(menus_)) {
        if (!menu->actions().isEmpty())
            menuBar()->addMenu(menu);
    }
}

// The contact table's dialogs, once the contact subsystem has registered them; the ones over
// the list's grid show the list first.
void TMainForm::AddContactDataCommands()
{
    struct Entry
    {
        const char *submenu; // nullptr: the menu itself
        const char *caption;
        const char *objectName;
        const QString &opener;
        int kind;
        bool showList;
        bool administratorOnly;
    };
    const Entry entries[] = {
        {nullptr, "客户资料字段显示设置(&F)", "N20", WindowOpeners::Names::ContactColumnSettings, 0, true, false},
        {nullptr, "号码分类管理", "dxBarButton12", WindowOpeners::Names::NumberClasses, 0, false, false},
        {"联系人导入(&I)", "导入vCard联系人", "OutLook1", WindowOpeners::Names::ImportContacts, 1, false, false},
        {"联系人导入(&I)", "从&CSV文件导入", "CVS1", WindowOpeners::Names::ImportContacts, 2, false, false},
        {"联系人导出(&O)", "联系人导出CSV格式", "N22", WindowOpeners::Names::ExportContacts, 0, false, true},
        {"联系人导出(&O)", "联系人导出Excel格式", "dxBarButton34", WindowOpeners::Names::ExportContactsToExcel, 0, true, true},
    };
    QMenu *contacts = Menu(QStringLiteral("客户资料(&T)"));
    if (WindowOpeners::Factories().ShowCustomFields) {
        contacts->addAction(QStringLiteral("联系人自定义字段管理(&D)"), this, [] { Common->ShowCustomFields(); })
            ->setObjectName(QStringLiteral("N15"));
    }
    QMenu *data = Menu(QStringLiteral("数据管理(&D)"));
    for (const Entry &entry : entries) {
        if (!WindowOpeners::IsRegistered(entry.opener) || (entry.administratorOnly && !Common->IsAdmin))
            continue;
        QMenu *menu = contacts;
        if (entry.submenu) {
            const QString title = QString::fromUtf8(entry.submenu);
            menu = data->findChild<QMenu *>(title, Qt::FindDirectChildrenOnly);
            if (!menu) {
                menu = data->addMenu(title);
                menu->setObjectName(title);
            }
        }
        const QString opener = entry.opener;
        const QVariantMap arguments{{QStringLiteral("Kind"), entry.kind}};
        const bool showList = entry.showList;
        menu->addAction(QString::fromUtf8(entry.caption), this, [this, opener, arguments, showList] {
            if (showList)
                OpenFeatureWindow(FeatureWindow::ContactList);
            WindowOpeners::Open(this, opener, arguments);
        })->setObjectName(QLatin1String(entry.objectName));
    }
}

void TMainForm::AddFeatureCommands()
{
    for (const FeatureWindowPlace &place : FeatureWindows::Places()) {
        if (!FeatureWindows::IsRegistered(place.window))
            continue;
        const FeatureWindow window = place.window;
        const auto open = [this, window] { OpenFeatureWindow(window); };
        QAction *item = Menu(QString::fromUtf8(place.menu))->addAction(QString::fromUtf8(place.menuItem), this, open);
        item->setObjectName(QLatin1String(place.menuObjectName));
        if (place.toolButton) {
            QAction *button = ToolBar1->addAction(QString::fromUtf8(place.toolButton), this, open);
            button->setObjectName(QLatin1String(place.toolObjectName));
        }
        if (place.navigationEntry) {
            dxNavBar1->AddEntry(QString::fromUtf8(place.navigationGroup), QString::fromUtf8(place.navigationEntry),
                                QLatin1String(place.navigationObjectName), open);
        }
        // A click on the header of today's memo group opens them too.
        if (window == FeatureWindow::TodayMemos)
            dxNavBar1->SetGroupAction(QString::fromUtf8(place.navigationGroup), open);
    }
}

// The dial window's commands: after the call log in the menu, the tool bar and the navigation
// group, once telephony has registered the window.
void TMainForm::AddQuickDialCommands()
{
    if (!WindowOpeners::Factories().QuickDial)
        return;
    AddMenuItem(Menu(QStringLiteral("电话管理(&P)")), QStringLiteral("快速拨号"), QStringLiteral("dxBarButton23"),
                &TMainForm::dxNavBar1Item16Click);
    auto *button = new QAction(QStringLiteral("快速拨号"), ToolBar1);
    button->setObjectName(QStringLiteral("dxBarLargeButton11"));
    connect(button, &QAction::triggered, this, &TMainForm::dxNavBar1Item16Click);
    // Right after the call log's button, else first.
    const QList<QAction *> buttons = ToolBar1->actions();
    QAction *before = buttons.value(0);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->objectName() == QLatin1String("dxBarLargeButton12"))
            before = buttons.value(i + 1);
    }
    ToolBar1->insertAction(before, button);
    dxNavBar1->AddEntry(QStringLiteral("电话管理"), QStringLiteral("快速拨号"), QStringLiteral("dxNavBar1Item16"),
                        [this] { dxNavBar1Item16Click(); });
}

// The SMS menu around its windows: the phrase library above them, the sending and receiving
// commands below.
void TMainForm::AddSmsCommands()
{
    QMenu *sms = Menu(QStringLiteral("短信管理(&S)"));
    QAction *firstWindow = sms->actions().value(0);
    QAction *phrases = new QAction(QStringLiteral("短语库(&M)"), this);
    phrases->setObjectName(QStringLiteral("N30"));
    connect(phrases, &QAction::triggered, this, &TMainForm::N30Click);
    sms->insertAction(firstWindow, phrases);
    if (firstWindow)
        sms->insertSeparator(firstWindow);
    sms->addSeparator();
    if (WindowOpeners::Factories().SmsSend)
        AddMenuItem(sms, QStringLiteral("发送短信(&S)"), QStringLiteral("N31"), &TMainForm::N31Click);
    AddMenuItem(sms, QStringLiteral("接收短信(&R)"), QStringLiteral("N40"), &TMainForm::N40Click);
    AddMenuItem(sms, QStringLiteral("发送个性化短信"), QStringLiteral("dxBarButton33"), &TMainForm::dxBarButton33Click);
}

void TMainForm::ApplyRights()
{
    const HiddenCommands hidden = HiddenCommandsFor(UserRights::Of(*Common));
    for (const QString &group : hidden.navigationGroups)
        dxNavBar1->RemoveGroup(group);
    dxNavBar1->HideEntries(hidden.commands);
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *action : actions) {
        if (hidden.commands.contains(action->objectName()))
            action->setVisible(false);
    }
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        if (hidden.commands.contains(bar->objectName()))
            bar->hide();
    }
}

// With the phone right: logged in now and kept logged in by Timer1.
void TMainForm::StartCtiLink()
{
    if (!Common->CanPhone) {
        Timer1->stop();
        return;
    }
    Timer1Timer();
    Timer1->start();
}

void TMainForm::Timer1Timer()
{
    if (NetCommon && NetCommon->Cti)
        NetCommon->Cti->CtiLogin();
}

QWidget *TMainForm::AddToMdiArea(QWidget *window)
{
    if (!window->parentWidget()) {
        QMdiSubWindow *sub = MdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

QWidget *TMainForm::CreateFirstWindow(FeatureWindow window)
{
    bool created = false;
    QWidget *widget = FeatureWindows::Ensure(window, &created);
    if (!widget)
        return nullptr;
    AddToMdiArea(widget);
    widget->show();
    return widget;
}

QWidget *TMainForm::OpenFeatureWindow(FeatureWindow window)
{
    if (!FeatureWindows::IsRegistered(window))
        return nullptr;
    const FeatureWindowPlace &place = FeatureWindows::PlaceOf(window);
    const auto selectEntry = [this, &place] {
        if (place.navigationGroup) {
            dxNavBar1->SelectEntry(QString::fromUtf8(place.navigationGroup),
                                   place.navigationEntry ? QString::fromUtf8(place.navigationEntry) : QString());
        }
    };
    if (place.navigationFirst)
        selectEntry();
    bool created = false;
    QWidget *widget = AddToMdiArea(FeatureWindows::Ensure(window, &created));
    FeatureWindows::RunPrepare(window, *widget, created);
    auto *sub = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
    if (sub && sub->isMinimized())
        sub->showNormal();
    widget->show();
    if (sub) {
        sub->show();
        MdiArea->setActiveSubWindow(sub);
    }
    if (!place.navigationFirst)
        selectEntry();
    return widget;
}

void TMainForm::AddTrayIcon()
{
    TrayIcon = new QSystemTrayIcon(ApplicationIcon(), this);
    TrayIcon->setToolTip(ApplicationTitle());
    setWindowIcon(TrayIcon->icon());
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            showMaximized();
            raise();
            activateWindow();
        } else if (reason == QSystemTrayIcon::DoubleClick) {
            activateWindow();
        }
    });
    TrayIcon->show();
}

void TMainForm::RemoveTrayIcon()
{
    if (TrayIcon)
        TrayIcon->hide();
}

void TMainForm::MinimizeToTray()
{
    // Without a tray the window would be lost: it stays minimised on the task bar then.
    if (TrayIcon && TrayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MdiArea && event->type() == QEvent::Resize)
        PaintMdiBackground();
    return QMainWindow::eventFilter(watched, event);
}

// The product's picture in the middle of the empty frame.
void TMainForm::PaintMdiBackground()
{
    QPixmap background(MdiArea->size());
    background.fill(QColor(0xdf, 0xe6, 0xee));
    if (!backgroundLogo_.isNull()) {
        QPainter painter(&background);
        painter.setOpacity(0.85);
        painter.drawImage((background.width() - backgroundLogo_.width()) / 2,
                          (background.height() - backgroundLogo_.height()) / 2, backgroundLogo_);
    }
    MdiArea->setBackground(background);
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        MinimizeToTray();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
    // Only this close ends the run: the application does not quit with its last visible window.
    QCoreApplication::quit();
}

void TMainForm::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    try {
        // Only the marked rows are written.
        Common->ExecSql(ClearSelectionSql(QStringLiteral(" where userid=?")), {Common->CurrentUserId});
    } catch (const SqlError &error) {
        ShowMessage(this, error.Text());
    }
    Timer1->stop();
    if (NetCommon && NetCommon->Cti && NetCommon->Cti->CtiConnected)
        NetCommon->Cti->CtiLogout();
    RemoveTrayIcon();
}

void TMainForm::FormDestroy()
{
    for (const char *name : TemporaryRecordings) {
        const QString path = DataFolder::FilePath(QLatin1String(name));
        if (QFile::exists(path))
            QFile::remove(path);
    }
    if (Common)
        Common->SetMainWindowHooks({});
    MainWindowRef::Set(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::N10Click()
{
    close();
}

void TMainForm::N35Click()
{
    ShellDialogs::Show(ShellDialog::Settings, this);
}

void TMainForm::ShowBalance(const QString &accountId, const QString &password)
{
    const double balance = NetCommon->RefreshBalance(accountId, password);
    if (balance >= 0) {
        ShowMessage(this, QStringLiteral("余额：") + QString::number(balance, 'g', 15) + QStringLiteral("元"));
        return;
    }
    ShowMessage(this, QStringLiteral("余额查询失败，原因：") + NetCommon->ErrorText(NetCommon->BalanceFailureCode()));
}

void TMainForm::N34Click()
{
    ShowBalance(Common->ServiceAccountId, Common->ServiceAccountPassword);
}

void TMainForm::dxBarButton42Click()
{
    ShowBalance(Common->InteractiveAccountId, Common->InteractiveAccountPassword);
}

void TMainForm::dxBarButton14Click()
{
    const QString code = NetCommon->ServiceCodeFor(QStringLiteral("01"));
    AskWithButtons(QStringLiteral("服务号码"), QStringLiteral("短信服务号码:") + code, QStringLiteral("确定(&O)"));
}

void TMainForm::N62Click()
{
    if (RechargeCardPage.isEmpty()) {
        ShowMessage(this, QStringLiteral("充值卡购买页面的地址未设置：") + BrandingLibrary::FileName
                              + QStringLiteral("文件未载入，或其中没有该地址。"));
        return;
    }
    // Only documents and web pages: the address comes from a file beside the program.
    const ShellOpenCheck check = CheckShellOpen(RechargeCardPage);
    if (!check.refusal.isEmpty()) {
        ShowMessage(this, QStringLiteral("无法打开充值卡购买页面。") + check.refusal);
        return;
    }
    if (!QDesktopServices::openUrl(check.url))
        ShowMessage(this, QStringLiteral("无法启动浏览器打开充值卡购买页面，请在浏览器中打开：\r\n")
                              + check.url.toString());
}

void TMainForm::dxNavBar1Item16Click()
{
    Common->QuickDial(QString(), false);
}

void TMainForm::N30Click()
{
    Common->PickPhrase(false);
}

void TMainForm::N31Click()
{
    Common->OpenSmsSendForm(0, 0, QString(), QString(), QStringLiteral("普通短信"));
}

void TMainForm::N40Click()
{
    ReceiveSmsCommand();
}

void TMainForm::dxBarButton33Click()
{
    SmsCommands::SendPersonalisedSms(this);
}

void TMainForm::N33Click()
{
    SmsCommands::RechargeAccount(this, RechargeCardPage);
}

void TMainForm::dxBarButton15Click()
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    if (ReadNetCommonSettings(saveDat).noticeUrl.isEmpty()) {
        ShowMessage(this, SettingMessage(QStringLiteral("在线通知的URL地址还未设置,请先设置"),
                                         QStringLiteral("网络 → 在线通知URL地址")));
        N35Click();
        return;
    }
    NetCommon->FetchNotices(true);
}
