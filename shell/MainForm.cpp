/*
 * Builds and runs the application's main window: navigation bar, MDI area, tool bar, menus, status
 * panels and tray icon. The constructor lays out the widgets, hands Common the hooks that write
 * status texts and inbox captions, and then runs FormCreate, which loads the user's state and
 * applies the rights. A click in a menu, the tool bar or the navigation bar carries a command name
 * to RunCommand, which finds the handler in commands_ and mostly ends in opening a feature window
 * inside the MDI area. Closing passes through FormClose while the window still works, and
 * FormDestroy later clears the global pointers.
 */
#include "shell/MainForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/MyMessageForm.h"
#include "core/NamedWindows.h"
#include "core/ShellOpen.h"
#include "core/WindowOpeners.h"
#include "core/WindowRules.h"
#include "contacts/ContactFilter.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSettings.h"
#include "messaging/ReceptionStart.h"
#include "messaging/SmsCommands.h"
#include "messaging/SmsReception.h"
#include "shell/AboutForm.h"
#include "shell/Branding.h"
#include "shell/CommandSurface.h"
#include "shell/HelpFile.h"
#include "shell/ImportTemplate.h"
#include "shell/NavigationBar.h"
#include "shell/OnlineUpdate.h"
#include "shell/OptionsForm.h"
#include "shell/OptionsService.h"
#include "shell/RightsTable.h"
#include "shell/ServiceAccounts.h"
#include "shell/ServiceSettings.h"
#include "shell/UserState.h"
#include "telephony/CallNote.h"
#include "telephony/CallWindows.h"
#include "telephony/CtiClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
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

// Set at the start of the constructor and cleared by FormDestroy. It can therefore already point
// at a window whose controls are not built yet.
TMainForm *MainForm = nullptr;

namespace {

constexpr int NavigationWidth = 180;
constexpr int NavigationMinimumWidth = 80;
// Indexed by status panel number. Panels 1 to 3 get exactly these widths; panel 0 stretches, and
// only half of its 300 is used, as its minimum width.
const int PanelWidths[TMainForm::StatusPanelCount] = {300, 200, 150, 120};

// Names inside the data folder, which FormDestroy deletes. A file added here is lost at the end of
// the run, so nothing that must survive belongs in the list.
const char *const TemporaryRecordings[] = {"tmp000.wav", "tmp001.wav", "tmp101.wav"};

// 180000 ms is three minutes, the gap between two CtiLogin calls made by Timer1.
constexpr int CtiKeepAliveMilliseconds = 180000;

// The navigation entry that carries the inbox's unread count.
FeatureWindow InboxWindow(InboxKind kind)
{
    return kind == InboxKind::Sms ? FeatureWindow::SmsInbox : FeatureWindow::MailInbox;
}

// Loads the branding library for itself because the tray icon is built before FormCreate opens its
// own copy. A missing picture gives an empty QIcon instead of one made from a null pixmap.
QIcon ApplicationIcon()
{
    const BrandingLibrary branding;
    const QImage icon = branding.Picture(QStringLiteral("ICON"));
    return icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
}

} // namespace

// The order matters. Timer1 must exist before FormCreate reaches StartCtiLink, and BuildWindow
// must come before the hooks, because they write to panels_ and dxNavBar1. The hooks in turn stand
// before FormCreate, so that whatever Common reports during start-up already finds the window.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    MainForm = this;
    MainWindowRef::Set(this);
    setWindowTitle(ApplicationTitle());
    Timer1 = new QTimer(this);
    Timer1->setInterval(CtiKeepAliveMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    BuildWindow();
    // Both lambdas capture this window by pointer, so Common must not keep them longer than the
    // window lives. FormDestroy replaces them with empty hooks.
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

// Everything made here is a child of the window or of its splitter, and Qt deletes it with them.
// Commands are not added yet: the tool bar stays empty until BuildCommands fills it.
void TMainForm::BuildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    dxNavBar1 = new NavigationBar(splitter);
    dxNavBar1->setMinimumWidth(NavigationMinimumWidth);
    MdiArea = new QMdiArea(splitter);
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands the front back to the one used before it, not to the first opened.
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Lets eventFilter see the area's resize events, which is how the background picture is kept
    // centred.
    MdiArea->installEventFilter(this);
    WindowRules::Installed().ManageArea(*this, *MdiArea);
    splitter->addWidget(dxNavBar1);
    splitter->addWidget(MdiArea);
    // Index 1 is the MDI area, second in the splitter. It takes the extra width when the window
    // grows, while the navigation bar keeps the width it has.
    splitter->setStretchFactor(1, 1);
    // With collapsing off, dragging the handle stops at the navigation bar's minimum of 80 pixels
    // instead of folding it away.
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({NavigationWidth, 1000});
    setCentralWidget(splitter);

    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A QMainWindow normally offers a context menu for hiding its tool bars. Disabling the toggle
    // action and switching off the context menu together keep the user from making the tool bar
    // disappear.
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    BuildStatusBar();
}

// Creates the panels in index order, since SetStatusText and StatusText address panels_ by
// position. Panel 0 is an ordinary stretching widget on the left; the others are permanent
// widgets, which temporary status messages do not cover.
void TMainForm::BuildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setTextFormat(Qt::PlainText);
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
    // The progress bar is a child of panel 2 and not a status bar item of its own, so it lies on
    // top of any text set there. Its width is 150 - 2 = 148, which leaves one pixel free on each
    // side.
    ProgressBar1 = new QProgressBar(panels_[2]);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(1, 2, PanelWidths[2] - 2, 16);
}

// Ignores a panel number outside 0 to StatusPanelCount - 1. The repaint is immediate, so a text
// set in the middle of a long operation shows even though the event loop is not running.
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

// The group is addressed by its name in the place table and the entry by its object name, not by
// the caption on show. That lets the caption change with each new count while the same entry is
// still found.
void TMainForm::SetInboxCaptions(InboxKind kind, const InboxCaptions &captions)
{
    const FeatureWindowPlace &place = FeatureWindows::PlaceOf(InboxWindow(kind));
    dxNavBar1->SetGroupCaption(QString::fromUtf8(place.navigationGroup), captions.group);
    dxNavBar1->SetEntryCaption(QLatin1String(place.navigationObjectName), captions.item);
}

// Common must already hold the logged-in user, because CurrentUserId decides IsAdmin first of all.
// BuildCommands has to precede ApplyRights, which can hide only what exists, and LoadRights has to
// precede it too, because the hidden names are worked out from the rights in Common. The CTI link
// starts after the rights are loaded, as it depends on CanPhone.
void TMainForm::FormCreate()
{
    TCommon &common = *Common;
    const BrandingLibrary branding;
    if (!branding.IsLoaded())
        ShowMessage(this, BrandingLibrary::LoadFailureText());

    common.IsAdmin = UserState::IsAdministrator(common.CurrentUserId);
    common.BindUserQueries();
    common.LoadVisibleUsers();
    ServiceAccounts::ProtectStoredPasswords(common);
    common.LoadTodayReminders();
    const double balance = UserState::LoadAccount(common);
    // Kept for the whole run: N62Click opens this address and N33Click passes it to the recharge
    // command. It can be empty, and N62Click tests for that.
    RechargeCardPage = branding.Text(2);
    backgroundLogo_ = branding.Picture(QStringLiteral("ABOUT_LOGO"));

    // Without a primary screen the window keeps its default size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());

    HandServiceSettings();
    if (UserState::IsLowBalance(common.ServiceAccountId, balance, common.AccountType))
        AskWithButtons(QStringLiteral("提示"), QStringLiteral("您目前的帐户余额已经少于10元，请您尽快充值。"),
                       QStringLiteral("确定(&O)"));

    // The navigation entries must exist before the inbox captions below are set on them.
    BuildCommands();
    // SMS that arrived while the database could not take them.
    StoreQueuedReceivedSms(*NetCommon);
    common.UpdateSmsInboxCaption();
    common.UpdateMailInboxCaption();
    dxNavBar1->SelectFirst();
    UserState::LoadRights(common);
    ApplyRights();
    StartCtiLink();
    ToolBar1->setVisible(!ToolBar1->actions().isEmpty());
    // Comes after ApplyRights, which may have removed groups. A bar with no group left is hidden,
    // so the MDI area gets the full width.
    dxNavBar1->setVisible(dxNavBar1->GroupCount() > 0);
    // Draws the first background with the logo loaded above. Later ones are drawn by eventFilter
    // whenever the area changes size.
    PaintMdiBackground();
}

// Passes the server and, if one is in use, the proxy from save.dat to NetCommon. The server is set
// even when its host is empty; the user is then told so and taken to the options dialog, which is
// modal, so start-up waits until it closes.
void TMainForm::HandServiceSettings()
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    const ServiceServer server = ServiceServer::Read(saveDat);
    NetCommon->SetServer(server.host, server.port);
    const ProxySettings proxy = ProxySettings::Read(saveDat);
    if (proxy.used)
        NetCommon->ApplyProxy(proxy.host, proxy.port, proxy.user, proxy.password);
    if (server.host.isEmpty()) {
        AskWithButtons(QStringLiteral("提示"), QStringLiteral("请先设置服务器地址"), QStringLiteral("确定(&O)"));
        N35Click();
    }
}

// Turns the tables of CommandSurface into menus, tool bar buttons and navigation entries. All
// three carry only a command name, so one entry in commands_ serves every place that offers the
// command. The object names set here are what ApplyRights compares with its hidden names; an item
// without the right name stays visible.
void TMainForm::BuildCommands()
{
    BindCommands();
    for (const CommandSurface::MenuSpec &spec : CommandSurface::Menus()) {
        auto *menu = new QMenu(QString::fromUtf8(spec.caption), this);
        menu->menuAction()->setObjectName(QLatin1String(spec.objectName));
        menus_.append(menu);
        // Points at the menu that receives the next item: the top menu, or a submenu between
        // Submenu and EndSubmenu. A submenu is always added to the top menu, so the tables can
        // nest one level deep and no further.
        QMenu *target = menu;
        for (const CommandSurface::MenuEntry &entry : spec.entries) {
            switch (entry.kind) {
            case CommandSurface::EntryKind::Item:
                AddCommand(target, entry.caption, entry.objectName, entry.command);
                break;
            case CommandSurface::EntryKind::Separator:
                target->addSeparator();
                break;
            case CommandSurface::EntryKind::Submenu:
                target = menu->addMenu(QString::fromUtf8(entry.caption));
                target->menuAction()->setObjectName(QLatin1String(entry.objectName));
                break;
            case CommandSurface::EntryKind::EndSubmenu:
                target = menu;
                break;
            }
        }
        menuBar()->addMenu(menu);
    }
    for (const CommandSurface::Command &button : CommandSurface::ToolBar())
        AddCommand(ToolBar1, button.caption, button.objectName, button.command);
    for (const CommandSurface::NavigationEntry &entry : CommandSurface::NavigationEntries()) {
        // Copied into a QString so that the lambda owns the name and does not refer to the loop
        // variable, which is gone by the time of the click.
        const QString command = QLatin1String(entry.command);
        dxNavBar1->AddEntry(QString::fromUtf8(entry.group), QString::fromUtf8(entry.entry),
                            QLatin1String(entry.objectName), [this, command] { RunCommand(command); });
    }
    // A click on the header of today's memo group opens them too.
    dxNavBar1->SetGroupAction(QStringLiteral("今日备忘"), [this] { RunCommand(QStringLiteral("TodayMemos")); });
}

// The action belongs to the menu or tool bar it is added to and is deleted with it. The command is
// looked up at the click and not here, so the name needs no entry in commands_ at this point.
QAction *TMainForm::AddCommand(QWidget *bar, const char *caption, const char *objectName, const char *command)
{
    auto *action = new QAction(QString::fromUtf8(caption), bar);
    action->setObjectName(QLatin1String(objectName));
    const QString name = QLatin1String(command);
    connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    bar->addAction(action);
    return action;
}

// Fills the table from command name to handler. The small helpers at the top return closures that
// hold copies of their arguments, so the handlers stay valid after this method returns. A name
// that is missing here is not an error: RunCommand then treats it as the name of a window to open.
void TMainForm::BindCommands()
{
    using W = FeatureWindow;
    const auto window = [this](W feature) { return [this, feature] { ShowFeatureWindow(feature); }; };
    const auto log = [this](W feature, LogMode mode) { return [this, feature, mode] { OpenLogWindow(feature, mode); }; };
    const auto period = [this](W feature, ListPeriod value) {
        return [this, feature, value] { OpenPeriodWindow(feature, value); };
    };
    // Wraps a member function without parameters, so the click handlers fit the same table as the
    // lambdas.
    const auto own = [this](void (TMainForm::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    commands_ = {
        {QStringLiteral("Settings"), own(&TMainForm::N35Click)},
        {QStringLiteral("Exit"), own(&TMainForm::N10Click)},
        {QStringLiteral("CallLog"), window(W::CallLog)},
        {QStringLiteral("LineMonitor"), window(W::LineMonitor)},
        {QStringLiteral("QuickDial"), own(&TMainForm::dxNavBar1Item16Click)},
        {QStringLiteral("SimulatedCall"), own(&TMainForm::dxBarButton32Click)},
        {QStringLiteral("MailSettings"), [] { Common->ShowMailSettings(); }},
        {QStringLiteral("MailInbox"), window(W::MailInbox)},
        {QStringLiteral("MailPending"), log(W::MailLog, LogMode::Pending)},
        {QStringLiteral("MailSent"), log(W::MailLog, LogMode::Sent)},
        {QStringLiteral("ReceiveMail"),
         [this] {
             OpenNamedWindow(this, WindowOpeners::Names::ReceiveMail);
             Common->UpdateMailInboxCaption();
         }},
        {QStringLiteral("SendMail"), [] { Common->OpenEmailSendForm(0, QString()); }},
        {QStringLiteral("TodayMemos"), window(W::TodayMemos)},
        {QStringLiteral("MemoList"), window(W::MemoList)},
        {QStringLiteral("NewMemo"),
         [this] {
             OpenNamedWindow(this, WindowOpeners::Names::NewReminder, {{QStringLiteral("LinkManIds"), QString()}});
         }},
        {QStringLiteral("ContactList"), window(W::ContactList)},
        {QStringLiteral("CustomFields"), [] { Common->ShowCustomFields(); }},
        {QStringLiteral("ContactChangeLog"), window(W::ContactChangeLog)},
        {QStringLiteral("Phrases"), own(&TMainForm::N30Click)},
        {QStringLiteral("SmsInbox"), window(W::SmsInbox)},
        {QStringLiteral("SmsPending"), window(W::SmsPending)},
        {QStringLiteral("SmsSentLog"), window(W::SmsSentLog)},
        {QStringLiteral("SmsReports"), window(W::SmsStatusReports)},
        {QStringLiteral("SendSms"), own(&TMainForm::N31Click)},
        {QStringLiteral("SendPush"),
         [] { Common->OpenSmsSendForm(2, 0, QString(), QString(), QStringLiteral("普通短信")); }},
        {QStringLiteral("ReceiveSms"), own(&TMainForm::N40Click)},
        {QStringLiteral("PersonalisedSms"), own(&TMainForm::dxBarButton33Click)},
        {QStringLiteral("MmsSend"),
         [this] {
             // Ended sends are recovered before the window opens, and only if an MMS window is
             // registered at all.
             if (WindowOpeners::IsRegistered(WindowOpeners::Names::MmsSend))
                 Common->RecoverEndedSends();
             OpenNamedWindow(this, WindowOpeners::Names::MmsSend);
         }},
        {QStringLiteral("MmsPending"), window(W::MmsPending)},
        {QStringLiteral("MmsSentLog"), window(W::MmsSentLog)},
        {QStringLiteral("FaxPending"), log(W::FaxLog, LogMode::Pending)},
        {QStringLiteral("FaxSent"), log(W::FaxLog, LogMode::Sent)},
        {QStringLiteral("FaxReports"), window(W::FaxStatusReports)},
        {QStringLiteral("SendFax"), [] { Common->OpenFaxSendForm(0, QString()); }},
        {QStringLiteral("Voices"), [] { Common->PickVoice(0); }},
        {QStringLiteral("VoicePending"), log(W::VoiceLog, LogMode::Pending)},
        {QStringLiteral("VoiceSent"), log(W::VoiceLog, LogMode::Sent)},
        {QStringLiteral("VoiceReports"), window(W::VoiceStatusReports)},
        {QStringLiteral("SendVoice"), [] { Common->OpenVoiceSendForm(0, QString(), 0); }},
        {QStringLiteral("ServiceNumber"), own(&TMainForm::dxBarButton14Click)},
        {QStringLiteral("Recharge"), own(&TMainForm::N33Click)},
        {QStringLiteral("Balance"), own(&TMainForm::N34Click)},
        {QStringLiteral("InteractiveBalance"), own(&TMainForm::dxBarButton42Click)},
        {QStringLiteral("ImportTemplate"), own(&TMainForm::N67Click)},
        {QStringLiteral("ImportOutlook"), [this] { OutLook1Click(1, QStringLiteral("导入&OutLook联系人")); }},
        {QStringLiteral("ImportCsv"), [this] { OutLook1Click(2, QStringLiteral("从&CSV文件导入")); }},
        {QStringLiteral("ExportExcel"), own(&TMainForm::dxBarButton34Click)},
        {QStringLiteral("Products"), window(W::Products)},
        {QStringLiteral("AllOrders"), period(W::Orders, ListPeriod::All)},
        {QStringLiteral("TodayOrders"), period(W::Orders, ListPeriod::Today)},
        {QStringLiteral("WeekOrders"), period(W::Orders, ListPeriod::Week)},
        {QStringLiteral("MonthOrders"), period(W::Orders, ListPeriod::Month)},
        {QStringLiteral("AllWorkOrders"), period(W::WorkOrders, ListPeriod::All)},
        {QStringLiteral("TodayWorkOrders"), period(W::WorkOrders, ListPeriod::Today)},
        {QStringLiteral("WeekWorkOrders"), period(W::WorkOrders, ListPeriod::Week)},
        {QStringLiteral("MonthWorkOrders"), period(W::WorkOrders, ListPeriod::Month)},
        {QStringLiteral("Help"), own(&TMainForm::N17Click)},
        {QStringLiteral("Update"), own(&TMainForm::N53Click)},
        {QStringLiteral("Notices"), own(&TMainForm::dxBarButton15Click)},
        {QStringLiteral("RechargeCardPage"), own(&TMainForm::N62Click)},
        {QStringLiteral("About"), own(&TMainForm::N16Click)},
    };
}

// The common way in for menus, tool bar and navigation bar. Database errors of any command are
// caught here, so a handler may let SqlError pass and the user still gets a message. Other
// exceptions go on to the caller, and Qt does not support exceptions leaving a slot, so a handler
// must deal with those itself.
void TMainForm::RunCommand(const QString &command)
{
    try {
        const auto found = commands_.constFind(command);
        if (found != commands_.constEnd())
            (*found)();
        else
            OpenNamedWindow(this, command);
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
}

// Only takes things away. Nothing is shown again, so a second call with wider rights would not
// bring back what an earlier one removed or hid.
void TMainForm::ApplyRights()
{
    const HiddenCommands hidden = HiddenCommandsFor(UserRights::Of(*Common));
    for (const QString &group : hidden.navigationGroups)
        dxNavBar1->RemoveGroup(group);
    dxNavBar1->HideEntries(hidden.commands);
    // findChildren searches the whole object tree below the window, so actions in submenus and on
    // the tool bar are found as well. Hiding the action of a menu hides that menu with everything
    // in it.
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
    // A QTimer first fires after a full interval. Without this direct call the first login would
    // come three minutes late.
    Timer1Timer();
    Timer1->start();
}

// Also called directly by StartCtiLink. Does nothing while there is no NetCommon or no CTI client.
void TMainForm::Timer1Timer()
{
    if (NetCommon && NetCommon->Cti)
        NetCommon->Cti->CtiLogin();
}

// A window that already has a parent is taken to be in the area and is left alone, so this may be
// called at each opening. The pointer must not be null. With WA_DeleteOnClose, closing the
// sub-window deletes it together with the feature window inside, so a pointer kept elsewhere does
// not outlive the close.
QWidget *TMainForm::AddToMdiArea(QWidget *window)
{
    if (!window->parentWidget()) {
        QMdiSubWindow *sub = MdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

// Called only for a window that was just created. One that was already open keeps the size and
// position the user gave it.
void TMainForm::PlaceNewWindow(FeatureWindow feature, QWidget *window)
{
    WindowRules::Installed().PlaceNewWindow(*window, FeatureWindows::PlaceOf(feature).opensMaximised);
}

// Opens a window without touching the navigation bar and without running its prepare step, unlike
// OpenFeatureWindow. Returns null if the window cannot be created.
QWidget *TMainForm::CreateFirstWindow(FeatureWindow window)
{
    bool created = false;
    QWidget *widget = FeatureWindows::Ensure(window, &created);
    if (!widget)
        return nullptr;
    AddToMdiArea(widget);
    // In front with its keyboard started, as when a command opens it: the activation of the
    // main window gives the keyboard to the window in front.
    ShowInMdiArea(widget);
    if (created)
        PlaceNewWindow(window, widget);
    return widget;
}

// The window comes to the front with the keyboard: left in the navigation bar or the command's
// button, keys and Ctrl+W would go past the window the user just picked.
void TMainForm::ShowInMdiArea(QWidget *widget)
{
    WindowRules::Installed().BringToFront(*widget);
}

// Returns null without a message if the feature is not registered; ShowFeatureWindow is the
// variant that tells the user. The prepare step runs before the window comes to the front and
// learns whether it is new. Placing comes last and only for a new window.
QWidget *TMainForm::OpenFeatureWindow(FeatureWindow window)
{
    if (!FeatureWindows::IsRegistered(window))
        return nullptr;
    const FeatureWindowPlace &place = FeatureWindows::PlaceOf(window);
    // A place without a group selects nothing. One with a group but no entry passes an empty entry
    // name.
    const auto selectEntry = [this, &place] {
        if (place.navigationGroup) {
            dxNavBar1->SelectEntry(QString::fromUtf8(place.navigationGroup),
                                   place.navigationEntry ? QString::fromUtf8(place.navigationEntry) : QString());
        }
    };
    // The entry is selected exactly once, either here before the window is created or after it has
    // been shown, as the place table says.
    if (place.navigationFirst)
        selectEntry();
    bool created = false;
    QWidget *widget = AddToMdiArea(FeatureWindows::Ensure(window, &created));
    FeatureWindows::RunPrepare(window, *widget, created);
    ShowInMdiArea(widget);
    if (created)
        PlaceNewWindow(window, widget);
    if (!place.navigationFirst)
        selectEntry();
    return widget;
}

QWidget *TMainForm::ShowFeatureWindow(FeatureWindow window)
{
    if (!FeatureWindows::IsRegistered(window)) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return nullptr;
    }
    return OpenFeatureWindow(window);
}

namespace {

// The navigation place and remembered-mode numbers of each log window.
struct LogWindowPlace
{
    // A null entry name means that the log has no navigation entries of its own: OpenLogWindow
    // then selects the group with an empty entry. The mode numbers differ between the logs, so
    // they are comparable only within one row.
    FeatureWindow window;
    const char *group;
    const char *pendingEntry;
    const char *sentEntry;
    int pendingMode;
    int sentMode;
};
const LogWindowPlace LogWindowPlaces[] = {
    {FeatureWindow::FaxLog, "网络传真", "待发送传真", "已发送传真", 0, 1},
    {FeatureWindow::VoiceLog, "语音广播", nullptr, nullptr, 0, 1},
    {FeatureWindow::MailLog, "邮件", "待发邮件", "已发邮件", 1, 2},
};

} // namespace

// Opens a log window in pending or sent mode. The mode used last is remembered per log, and
// together with whether the window is new it decides between refreshing and loading the records.
// For example, opening sent mail after pending mail gives last = 1 and newMode = 2.
QWidget *TMainForm::OpenLogWindow(FeatureWindow window, LogMode mode)
{
    if (!FeatureWindows::IsRegistered(window)) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return nullptr;
    }
    const LogWindowPlace *place = nullptr;
    for (const LogWindowPlace &candidate : LogWindowPlaces) {
        if (candidate.window == window)
            place = &candidate;
    }
    // Only the logs listed in LogWindowPlaces may be passed in. A further log needs a row there
    // and a branch of its own below, because anything other than fax and voice uses MailLogMode.
    Q_ASSERT(place);
    int &remembered = window == FeatureWindow::FaxLog ? FaxLogMode
                      : window == FeatureWindow::VoiceLog ? VoiceLogMode
                                                          : MailLogMode;
    const bool sent = mode == LogMode::Sent;
    const int newMode = sent ? place->sentMode : place->pendingMode;
    // Must be read before the next line, because remembered is a reference to the member that is
    // overwritten there.
    const int last = remembered;
    remembered = newMode;
    bool created = false;
    QWidget *widget = AddToMdiArea(FeatureWindows::Ensure(window, &created));
    // A window that does not implement ModeLogWindow is still shown, but gets no mode, no
    // navigation entry and no load.
    if (auto *log = dynamic_cast<ModeLogWindow *>(widget)) {
        log->ApplyLogMode(mode);
        const char *entry = sent ? place->sentEntry : place->pendingEntry;
        dxNavBar1->SelectEntry(QString::fromUtf8(place->group), entry ? QString::fromUtf8(entry) : QString());
        // Cleared before the records are fetched, so a search left from an earlier visit does not
        // narrow the new list.
        log->ClearSearchCondition();
        if (LogOpeningFor(created, last, newMode) == LogOpening::Refresh)
            log->RefreshRecords();
        else
            log->LoadRecords();
    }
    ShowInMdiArea(widget);
    return widget;
}

// The window is opened first and then switched to the period. If it is not installed,
// ShowFeatureWindow has already told the user and returns null; the cast of a null pointer is null
// too, so the period is skipped.
QWidget *TMainForm::OpenPeriodWindow(FeatureWindow window, ListPeriod period)
{
    QWidget *widget = ShowFeatureWindow(window);
    if (auto *list = dynamic_cast<PeriodListWindow *>(widget))
        list->ShowPeriod(period);
    return widget;
}

// Runs before FormCreate, so the icon is there while start-up dialogs are open. A single click
// brings back a window that MinimizeToTray has hidden; reasons other than a click or double click
// do nothing here.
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

// Hides the icon but keeps the object, which is a child of the window. MinimizeToTray checks that
// the icon is visible, so after this call it no longer hides the window.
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

// Only watches: the event is passed on, so the area still handles its own resize.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MdiArea && event->type() == QEvent::Resize)
        PaintMdiBackground();
    return QMainWindow::eventFilter(watched, event);
}

// The product's picture in the middle of the empty frame.
void TMainForm::PaintMdiBackground()
{
    // The pixmap is as large as the area because a textured background repeats: a smaller one
    // would show the logo several times. Each offset is half the difference in size, so a logo 400
    // wide in an area 1000 wide starts at x = 300. A logo larger than the area gets a negative
    // offset and is cut equally on both sides.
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

// The close is always accepted; nothing here can refuse it. FormClose runs first, while the event
// loop and the controls are still there for its messages.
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
    // Set before the work starts. A message box below runs its own event loop, and another close
    // arriving during it must not repeat the clean-up.
    closed_ = true;
    try {
        // Only the marked rows are written.
        Common->ExecSql(ClearSelectionSql(QStringLiteral(" where userid=?")), {Common->CurrentUserId});
    } catch (const SqlError &error) {
        ShowMessage(this, QStringLiteral("保存失败，原因：") + error.Text());
    }
    // Stopped before the logout, so the keep-alive cannot log in again afterwards. This part runs
    // even if the database update above failed with SqlError.
    Timer1->stop();
    if (NetCommon && NetCommon->Cti && NetCommon->Cti->CtiConnected)
        NetCommon->Cti->CtiLogout();
    RemoveTrayIcon();
}

// Called by the destructor or, if FormCreate throws, by the constructor, so it must cope with a
// window that is only partly set up and with Common being null. MainForm is cleared only if it
// still points at this window, so another window's pointer is left alone.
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

// The service is declared before the dialog and therefore outlives it, as the dialog uses it while
// open. exec blocks, so callers continue only after the user has closed the options.
void TMainForm::N35Click()
{
    NetCommonOptionsService service(*NetCommon);
    TOptionsForm options(service, Common, this);
    options.exec();
}

// A negative result from RefreshBalance means failure, and the reason is then read from
// BalanceFailureCode; zero is a valid balance. The format with 15 significant digits drops
// trailing zeros: 12.50 shows as 12.5 and 100.00 as 100.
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
    // Opens the URL returned by the check and not the raw text. If no browser starts, the message
    // contains the address so the user can open it by hand.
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
    // Read at every click, so an address just entered in the options counts at the next one. When
    // it is missing, the options open and the command ends; the user has to start it again.
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    if (ReadNetCommonSettings(saveDat).noticeUrl.isEmpty()) {
        ShowMessage(this, QStringLiteral("在线通知的URL地址还未设置,请先设置"));
        N35Click();
        return;
    }
    NetCommon->FetchNotices(true);
}

void TMainForm::dxBarButton32Click()
{
    const QString number = TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入模拟来电号码"), QString());
    // The call window takes the CTI client by reference, so both pointers must be valid before
    // they are dereferenced below.
    if (!NetCommon || !NetCommon->Cti) {
        ShowMessage(this, WindowOpeners::NotInstalledText());
        return;
    }
    // A window of its own that stands for no call row and writes none on closing.
    ShowSimulatedCall(*Common, *NetCommon->Cti, number, SimulatedCallLogId, QString());
}

void TMainForm::N67Click()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("生成导入模板文件"),
                                                        ImportTemplate::DefaultFileName(),
                                                        QStringLiteral("CSV Files(*.csv)"));
    if (chosen.isEmpty())
        return;
    const QStringList columns = ImportTemplate::TemplateColumns(ImportTemplate::ContactColumns(*Common));
    // Write reports success with an empty string; anything else is the reason shown to the user.
    const QString failure = ImportTemplate::Write(ImportTemplate::WithCsvExtension(chosen), columns);
    if (!failure.isEmpty()) {
        ShowMessage(this, QStringLiteral("文件创建失败\r\n原因：") + failure);
        return;
    }
    ShowMessage(this, QStringLiteral("模板文件生成成功"));
}

// importKind is 1 for Outlook and 2 for a CSV file. The last two characters of the menu caption
// are cut off for the window title: 从&CSV文件导入 becomes 从&CSV文件 after the prefix. The caption must
// have at least two characters, as chopped requires.
void TMainForm::OutLook1Click(int importKind, const QString &itemCaption)
{
    OpenNamedWindow(this, WindowOpeners::Names::ContactImport,
                    {{QStringLiteral("ImportKind"), importKind},
                     {QStringLiteral("Caption"), QStringLiteral("地址簿导入:") + itemCaption.chopped(2)}});
}

void TMainForm::dxBarButton34Click()
{
    // Null when no window is open in the area. The contact list is brought to the front unless it
    // is already the active window, so it is in place before the field chooser opens.
    QMdiSubWindow *active = MdiArea->activeSubWindow();
    if (!active || active->widget() != FeatureWindows::Existing(FeatureWindow::ContactList))
        ShowFeatureWindow(FeatureWindow::ContactList);
    OpenNamedWindow(this, WindowOpeners::Names::ExportFieldChooser);
}

void TMainForm::N17Click()
{
    const QString path = HelpFile::Path();
    // isFile is also false for a folder of that name, so only a real file is handed to the
    // browser.
    if (!QFileInfo(path).isFile()) {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QStringLiteral("找不到帮助文件:") + path,
                        QMessageBox::Ok, this);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        RunMessageBox(box);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowMessage(this, QStringLiteral("无法启动浏览器打开帮助，请在浏览器中打开：\r\n") + path);
}

void TMainForm::N53Click()
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    const UpdateRequest request = UpdateRequest::Read(saveDat, OnlineUpdate::InstalledVersion(QStringLiteral("4.0.0"), false));
    if (request.updateUrl.isEmpty()) {
        ShowMessage(this, QStringLiteral("在线升级的URL地址还未设置,请先设置"));
        N35Click();
        return;
    }
    QMessageBox question(QMessageBox::Question, ApplicationTitle(),
                         QStringLiteral("要进行在线升级,软件将会退出,现在就进行升级吗?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (RunMessageBox(question) != QMessageBox::Yes)
        return;
    // The updater is started detached, so it keeps running when this program ends. It starts
    // before the window closes: if that fails, the user sees the reason and can go on working.
    const QString failure = OnlineUpdate::StartDetached(OnlineUpdate::UpdaterPath(), OnlineUpdate::Arguments(request),
                                                        OnlineUpdate::StandardInput(request));
    if (!failure.isEmpty()) {
        ShowMessage(this, QStringLiteral("运行在线升级程序错误\r\n 原因：") + failure);
        return;
    }
    close();
}

void TMainForm::N16Click()
{
    TAboutForm about(this);
    about.exec();
}
