/*
 * Shows web pages in a small browser window, held to the addresses CorpSiteRules::MayLoad accepts.
 * Load checks an address before the view gets it, and the page checks navigations again, which
 * covers links and scripts; refusals that are reported go through Refuse, which tells the user and
 * emits Refused. HomeAddress starts blank and can be replaced through a key-and-mouse gesture on
 * the home button, which also saves it. Showing the window sends it home unless Load was called
 * first.
 */
#include "records/browser/CorpSiteForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/MessageBoxes.h"
#include "records/CorpSiteRules.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

QPointer<TCorpSiteForm> CorpSiteForm;

namespace {

// Every navigation of the view passes the address rule, whether typed, linked or scripted.
class CorpSitePage : public QWebEnginePage
{
public:
    CorpSitePage(std::function<void(const QUrl &)> refuse, QObject *parent)
        : QWebEnginePage(parent), refuse_(std::move(refuse))
    {
    }

protected:
    // Returning false cancels the navigation. The lambda holds its own copy of url because the
    // reference is good only during the call, and the timer's context is the page, so a waiting
    // report is dropped if the page is destroyed first.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (CorpSiteRules::MayLoad(url))
            return true;
        // Told after the engine's call has returned, not inside it; a frame is refused unseen.
        if (isMainFrame)
            QTimer::singleShot(0, this, [this, url] { refuse_(url); });
        return false;
    }

private:
    // Calls into the form. The page is a child of the view and the view a child of the form, so
    // the callback's target is there as long as the page is in use.
    std::function<void(const QUrl &)> refuse_;
};

// Chromium refuses to start as root with its sandbox on: the program then runs it without.
void AllowRootBrowser()
{
    // A value already set in the environment is kept; unset and empty count alike here.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace

TCorpSiteForm::TCorpSiteForm(QWidget *parent) : QWidget(parent)
{
    // Has to come before the view is made: the web engine reads the variable when it starts, and
    // setting it later would have no effect.
    AllowRootBrowser();
    setWindowTitle(QStringLiteral("企业频道"));
    setMinimumWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CoolBar1 = new QToolBar(this);
    CoolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    IeBtnHome = CoolBar1->addAction(QStringLiteral("首 页"), this, &TCorpSiteForm::IeBtnHomeClick);
    // A QAction gets no mouse events, so the filter goes on the button the tool bar made for it.
    CoolBar1->widgetForAction(IeBtnHome)->installEventFilter(this);
    CoolBar1->addSeparator();
    IeBtnBack = CoolBar1->addAction(QStringLiteral("后 退"));
    IeBtnForward = CoolBar1->addAction(QStringLiteral("前 进"));
    CoolBar1->addSeparator();
    IeBtnStop = CoolBar1->addAction(QStringLiteral("停 止"));
    IeBtnRefresh = CoolBar1->addAction(QStringLiteral("刷 新"));
    layout->addWidget(CoolBar1);

    Web1 = new QWebEngineView(this);
    auto *page = new CorpSitePage([this](const QUrl &url) { Refuse(url); }, Web1);
    // Done before settings() is used below: a view's settings are those of its current page, so an
    // attribute set earlier would stay with the page being replaced.
    Web1->setPage(page);
    // The page shows no menu of the browser's own on a right click.
    Web1->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(Web1, 1);
    // Scripts may ask for a window too; it opens here like a link's.
    Web1->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // A page's new window is this window.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { Load(request.requestedUrl()); });

    // Each button triggers the page's own action. Back and forward also copy that action's enabled
    // state, now and whenever it changes; stop and refresh stay enabled.
    for (auto [button, action] : {std::pair{IeBtnBack, QWebEnginePage::Back},
                                  std::pair{IeBtnForward, QWebEnginePage::Forward},
                                  std::pair{IeBtnStop, QWebEnginePage::Stop},
                                  std::pair{IeBtnRefresh, QWebEnginePage::Reload}}) {
        QAction *pageAction = page->action(action);
        connect(button, &QAction::triggered, pageAction, &QAction::trigger);
        if (action == QWebEnginePage::Back || action == QWebEnginePage::Forward) {
            button->setEnabled(pageAction->isEnabled());
            // The init capture is needed because button is a structured binding, which a lambda
            // cannot capture by name before C++20.
            connect(pageAction, &QAction::changed, button,
                    [shown = button, pageAction] { shown->setEnabled(pageAction->isEnabled()); });
        }
    }

    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(4, 2, 4, 2);
    progressRow->addWidget(new QLabel(QStringLiteral("进度："), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    progressRow->addWidget(ProgressBar1, 1);
    layout->addLayout(progressRow);
    connect(Web1, &QWebEngineView::loadProgress, this,
            [this](int progress) { ProgressBar1->setValue(CorpSiteRules::ShownProgress(progress)); });
    // The bar is emptied whether the load succeeded or not; the signal's success flag is not
    // looked at.
    connect(Web1, &QWebEngineView::loadFinished, this, [this] { ProgressBar1->setValue(0); });

    HomeAddress = CorpSiteRules::BlankAddress;
    DefaultHomeAddress = HomeAddress;
}

void TCorpSiteForm::IeBtnHomeClick()
{
    const QUrl home = CorpSiteRules::HomeUrl(HomeAddress);
    // There is no usable URL to show in this case, so the refusal is built from the raw text.
    // navigated_ is not set on this path, so the next time the window is shown it tries to go home
    // again.
    if (!home.isValid()) {
        Refuse(QUrl(HomeAddress));
        return;
    }
    Load(home);
}

bool TCorpSiteForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == CoolBar1->widgetForAction(IeBtnHome)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Shift, Ctrl and Alt must all be down: masking with all ignores other modifiers, and
        // Shift with Ctrl alone does not equal it. Returning true then keeps the press from the
        // button itself.
        const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (mouse->button() == Qt::RightButton && (mouse->modifiers() & all) == all) {
            IeBtnHomeMouseDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCorpSiteForm::IeBtnHomeMouseDown()
{
    TakeTypedHomeAddress(
        TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入新企业频道网址"), QString()));
}

void TCorpSiteForm::TakeTypedHomeAddress(const QString &typed)
{
    const QString address = typed.trimmed();
    if (address.isEmpty())
        return;
    // Tested before anything is stored, so text that HomeUrl turns down is neither written to
    // save.dat nor taken as HomeAddress.
    if (!CorpSiteRules::HomeUrl(address).isValid()) {
        Refuse(QUrl(address));
        return;
    }
    try {
        TIniFileRM(DataFolder::FilePath(QStringLiteral("save.dat"))).WriteString(QStringLiteral("Main"), QStringLiteral("CorpSite"), address);
    } catch (const TIniWriteError &error) {
        // A failed write does not stop the change: the new address still serves this window and is
        // opened below, it is just not kept in the file.
        Inform(QStringLiteral("保存失败，原因：") + error.text);
    }
    HomeAddress = address;
    IeBtnHomeClick();
}

void TCorpSiteForm::Load(const QUrl &url)
{
    // Set before the check, so a refused address counts too and showEvent's delayed step does not
    // then load the home page.
    navigated_ = true;
    if (!CorpSiteRules::MayLoad(url)) {
        Refuse(url);
        return;
    }
    Web1->load(url);
}

void TCorpSiteForm::Refuse(const QUrl &url)
{
    Inform(CorpSiteRules::RefusedText + url.toString());
    emit Refused(url);
}

void TCorpSiteForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // An opener that shows the window and then sends it home comes first.
    QTimer::singleShot(0, this, [this] {
        // Read when the timer fires and not when the window is shown, so a Load made in between
        // counts. The flag is not reset here, so hiding the window and showing it again keeps the
        // current page.
        if (!navigated_)
            IeBtnHomeClick();
    });
}

void TCorpSiteForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
