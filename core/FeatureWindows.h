#pragma once
// The feature windows of every subsystem as the main window opens them: one window per class,
// held in a global pointer named after the class ("CallLogFrm"), created on first use as an MDI
// child, and freed by closing, which empties the global. A subsystem registers its window with
// its global; the main window's commands of a window not registered say it is not installed.

#include <QPointer>
#include <QWidget>

#include <functional>

enum class FeatureWindow {
    ContactList,       // TAddrBookForm, from start-up to the end of the run
    CallLog,           // TCallLogFrm
    LineMonitor,       // TLineStateFrm
    TodayMemos,        // TTodayCalendarForm
    MemoList,          // TCalendarListForm
    SmsInbox,          // TSmsRecBoxForm
    SmsPending,        // TSmsAwaitForm
    SmsSentLog,        // TSendLogForm
    SmsStatusReports,  // TStatusReport, SMS reports
    FaxStatusReports,  // TStatusReport, fax reports
    VoiceStatusReports, // TStatusReport, voice reports
    FaxLog,            // TFaxSendLogForm, a ModeLogWindow
    VoiceLog,          // TVoiceSendLogForm, a ModeLogWindow
    MailInbox,         // TEmailRecForm
    MailLog,           // TEmailSendLogForm, a ModeLogWindow
    ContactChangeLog,  // TUserOpLogFrm
    MmsSentLog,        // TMMSSendLogForm
    MmsPending,        // TMMSOutBoxForm
    Orders,            // TOrderFrm, a PeriodListWindow
    WorkOrders,        // TWorkListFrm, a PeriodListWindow
    Products,          // TProduceFrm
    WorkRecords,       // TKnowLedgeFrm
    CorpSite,          // TCorpSiteForm, the channel browser
};

// The navigation entry a window's opener selects; a null group means none.
struct FeatureWindowPlace
{
    FeatureWindow window;
    const char *navigationGroup;
    const char *navigationEntry;
    const char *navigationObjectName;
    // The opener selects the navigation entry before it creates the window (the memo views).
    bool navigationFirst;
    // A new window fills the work area (the list windows whose columns need the width).
    bool opensMaximised = false;
};

namespace FeatureWindows {

// The places of every feature window.
const QList<FeatureWindowPlace> &Places();
const FeatureWindowPlace &PlaceOf(FeatureWindow window);

// Work of the opener after the window exists and before it is shown (reset a search, reload,
// set a filter); told whether this opening created the window.
using Prepare = std::function<void(QWidget &window, bool created)>;

void RegisterWindow(FeatureWindow window, std::function<QWidget *()> existing, std::function<QWidget *()> create,
                    Prepare prepare);

// Registers a window class with its global: created by `create` (default: no owner) when the
// global is null.
template <class Window>
void Register(FeatureWindow window, QPointer<Window> &global,
              std::function<Window *()> create = [] { return new Window(nullptr); }, Prepare prepare = {})
{
    RegisterWindow(
        window, [&global]() -> QWidget * { return global.data(); },
        [&global, create]() -> QWidget * {
            global = create();
            return global.data();
        },
        std::move(prepare));
}

bool IsRegistered(FeatureWindow window);
// The window while it exists; nullptr otherwise.
QWidget *Existing(FeatureWindow window);
// The window, created when its global is null; nullptr when it is not registered. *created
// tells whether this call created it.
QWidget *Ensure(FeatureWindow window, bool *created);
void RunPrepare(FeatureWindow window, QWidget &widget, bool created);
// Forgets every registration (tests).
void Clear();

} // namespace FeatureWindows
