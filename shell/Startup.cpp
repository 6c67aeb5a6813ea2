#include "shell/Startup.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/MyMessageForm.h"
#include "core/SendNoticeWindow.h"
#include "messaging/NetCommon.h"
#include "shell/AdminPasswordForm.h"
#include "contacts/AddrBookForm.h"
#include "shell/CtiLink.h"
#include "shell/InstalledWindows.h"
#include "shell/LoginForm.h"
#include "shell/MainForm.h"
#include "shell/SingleInstance.h"
#include "shell/SplashForm.h"
#include "shell/TelephonyWindows.h"
#include "telephony/CallWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTranslator>

#include <memory>

const char *const StartupOptions::PasswordVariable = "PELMARK_LOGIN_PASSWORD";

namespace {

TCommon::Hooks CommonHooks()
{
    TCommon::Hooks hooks;
    hooks.AskAdminPassword = [] { return AskAdminPassword(nullptr); };
    hooks.ShowError = [](const QString &text) { ShowError(nullptr, text); };
    hooks.ShowMessage = [](const QString &caption, const QString &text) {
        ShowMessageBox(MainWindowRef::Get(), QMessageBox::Information, caption.isEmpty() ? ApplicationTitle() : caption,
                       text);
    };
    hooks.ShowSettings = [] {
        if (MainForm)
            MainForm->N35Click();
    };
    return hooks;
}

// Closes what an unattended run would wait for: message boxes and dialogs, then the main window.
// It goes on until the program ends: on a slow machine the main window may be closed while the
// start-up still runs, and a notice the start-up shows after that must close as well.
void CloseUnattended()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        qInfo("Pelmark: closed message: %s", qUtf8Printable(box->text()));
        box->done(QMessageBox::Ok);
    } else if (auto *box = qobject_cast<TMyMessageForm *>(modal)) {
        qInfo("Pelmark: closed message: %s", qUtf8Printable(box->Memo1->toPlainText()));
        box->done(0);
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        // A dialog the start-up opened (the settings of a fresh data folder) closes unchanged.
        qInfo("Pelmark: closed dialog: %s", qUtf8Printable(dialog->windowTitle()));
        dialog->reject();
    } else if (!modal && MainForm && MainForm->isVisible()) {
        QStringList windows;
        for (const QMdiSubWindow *sub : MainForm->MdiArea->subWindowList())
            windows << sub->windowTitle();
        qInfo("Pelmark: main window shown with [%s], closing it", qUtf8Printable(windows.join(QLatin1Char(','))));
        MainForm->close();
    }
}

void LogInWithoutClick(TLoginForm &login, const QString &user)
{
    QTimer::singleShot(0, &login, [&login, user] {
        login.Edit1->setText(user);
        login.Edit2->setText(qEnvironmentVariable(StartupOptions::PasswordVariable));
        login.BitBtn1Click();
    });
}

// From the login on; the objects go in the reverse order of their creation.
void RunLoggedIn(const StartupOptions &options)
{
    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    auto login = std::make_unique<TLoginForm>([] { return AskAdminPassword(nullptr); });
    if (!options.loginUser.isEmpty())
        LogInWithoutClick(*login, options.loginUser);
    if (login->exec() != 1)
        return;

    auto common = std::make_unique<TCommon>(CommonHooks());
    if (!common->IsConnected())
        return;
    common->CurrentUserId = login->AcceptedUserId;
    login.reset();
    auto netCommon = std::make_unique<TNetCommon>();
    if (!netCommon->StartupError().isEmpty())
        ShowError(nullptr, netCommon->StartupError());
    auto ctiLink = std::make_unique<CtiLink>(*common, *netCommon);
    // The main window offers what is registered when it is created.
    RegisterInstalledWindows();
    RegisterCallWindows(*common, ctiLink->Client(), ctiLink->Handler());
    RegisterTelephonyWindows(*common, ctiLink->Client());
    auto mainForm = std::make_unique<TMainForm>();
    mainForm->showMaximized();
    mainForm->CreateFirstWindow(FeatureWindow::ContactList);
    if (AddrBookForm)
        HostContactGroupTree(*mainForm, *AddrBookForm);
    HostMemoGroupTree(*mainForm);
    HostProductGroupTree(*mainForm);
    HostWorkRecordGroupTree(*mainForm);
    HostChannelTree(*mainForm);
    mainForm->CreateFirstWindow(common->CanPhone ? FeatureWindow::CallLog : FeatureWindow::TodayMemos);
    splash.reset();
    // Sends cut short by the end of an earlier run are finished and told before the user works.
    SendNotices::AtLogIn(*common, mainForm.get());
    // The main window's close ends the loop; it may already have been closed during start-up.
    if (!mainForm->IsClosed())
        QApplication::exec();
    // The closing steps run even when something else ended the loop.
    mainForm->close();
    // The feature windows are MDI children and go with the main window.
    mainForm.reset();
    ctiLink.reset();
    netCommon.reset();
    common.reset();
}

} // namespace

StartupOptions StartupOptions::FromArguments(const QStringList &arguments)
{
    StartupOptions options;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--login"))
            options.loginUser = arguments[++i];
        else if (arguments[i] == QLatin1String("--close-after"))
            options.closeAfterMilliseconds = arguments[++i].toInt();
    }
    return options;
}

void LoadQtChineseTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QString AlreadyRunningText()
{
    return QStringLiteral("Corvane软件已经运行");
}

QString CannotMarkRunningText()
{
    return QStringLiteral("无法在数据文件夹中写入文件（磁盘空间不足或没有写入权限）：") + SingleInstance::DefaultLockPath();
}

int RunPelmark(const StartupOptions &options)
{
    QTimer unattended;
    if (options.closeAfterMilliseconds > 0) {
        QObject::connect(&unattended, &QTimer::timeout, &CloseUnattended);
        unattended.start(options.closeAfterMilliseconds);
    }
    SingleInstance instance;
    if (!instance.TryAcquire()) {
        ShowMessage(nullptr, instance.HeldByAnother() ? AlreadyRunningText() : CannotMarkRunningText());
        return 0;
    }
    try {
        RunLoggedIn(options);
    } catch (const SqlError &error) {
        ShowError(nullptr, error.Text());
    } catch (const std::exception &error) {
        ShowError(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(nullptr, QString());
    }
    return 0;
}
