/*
 * Opens the incoming-call and dial windows and hooks their openers into the notification handler
 * and the program-wide factories. Incoming calls look among the visible top-level windows for one
 * with the same call-log id before a new one is made, while outgoing calls and quick dialling
 * share the single window in DialFrm. RegisterCallWindows stores lambdas that hold references to
 * common and client, so later notifications and QuickDial requests run through the functions here
 * with those same objects.
 */
#include "telephony/CallWindows.h"

#include "core/WindowOpeners.h"
#include "telephony/CallInInfoForm.h"
#include "telephony/CallNote.h"
#include "telephony/CallWindowParts.h"
#include "telephony/CtiClient.h"
#include "telephony/CtiNotificationHandler.h"
#include "telephony/DialForm.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// The single dial window; true when it was created now.
bool EnsureDialWindow(TCommon &common, CtiClient &client)
{
    // The result lets QuickDial tell a fresh window from one that may already hold a number or a
    // call.
    if (DialFrm)
        return false;
    DialFrm = new TDialFrm(common, client);
    return true;
}

// The open window of the call, if any.
TCallInInfoFrm *OpenIncomingCallWindow(const QString &callLogId)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TCallInInfoFrm *>(widget);
        // Only a visible window counts, so a hidden one that still carries the id does not keep a
        // new window from opening.
        if (window && window->isVisible() && window->CallLogId == callLogId)
            return window;
    }
    return nullptr;
}

TCallInInfoFrm *NewIncomingCallWindow(TCommon &common, CtiClient &client, const QString &number,
                                      const QString &callLogId)
{
    auto *window = new TCallInInfoFrm(common, &client);
    // The caller is filled in before the window is shown, so it does not come up without its
    // number.
    window->ShowCaller(number, callLogId);
    ShowCallWindow(window);
    return window;
}

} // namespace

TCallInInfoFrm *ShowIncomingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId)
{
    // Ids that name no call row get a window each time.
    const bool identified = !callLogId.isEmpty() && callLogId != SimulatedCallLogId;
    // Two reports of the same real id share one window; with an empty or simulated id the search
    // is skipped and each report opens another.
    if (TCallInInfoFrm *open = identified ? OpenIncomingCallWindow(callLogId) : nullptr) {
        RestoreProgram();
        ShowCallWindow(open);
        return open;
    }
    return NewIncomingCallWindow(common, client, number, callLogId);
}

TCallInInfoFrm *ShowSimulatedCall(TCommon &common, CtiClient &client, const QString &number,
                                  const QString &callLogId, const QString &note)
{
    // Goes past the search for an open window, so a stored call whose window is already open gets
    // a second one.
    TCallInInfoFrm *window = NewIncomingCallWindow(common, client, number, callLogId);
    window->SetNote(note);
    return window;
}

TDialFrm *ShowOutgoingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId)
{
    RestoreProgram();
    EnsureDialWindow(common, client);
    DialFrm->Edit1()->setText(number);
    DialFrm->LookupNumber(number);
    // Without an id there is no call row to follow; the window still shows the number and its
    // look-up.
    if (!callLogId.isEmpty())
        DialFrm->FollowCall(callLogId);
    ShowCallWindow(DialFrm);
    return DialFrm;
}

TDialFrm *QuickDial(TCommon &common, CtiClient &client, const QString &number, bool dialNow)
{
    // An existing window keeps its number: setting the new one here could replace that of a call
    // in progress.
    if (EnsureDialWindow(common, client)) {
        DialFrm->Edit1()->setText(number);
        DialFrm->LookupNumber(number);
        // With an empty number the window opens and waits for input, even when dialNow is set.
        if (dialNow && !number.isEmpty())
            DialFrm->DialOutBtnClick();
    }
    ShowCallWindow(DialFrm);
    return DialFrm;
}

void RegisterCallWindows(TCommon &common, CtiClient &client, CtiNotificationHandler &handler)
{
    handler.IncomingCallWindow = [&common, &client](const QString &number, const QString &callLogId) {
        ShowIncomingCall(common, client, number, callLogId);
    };
    handler.OutgoingCallWindow = [&common, &client](const QString &number, const QString &callLogId) {
        ShowOutgoingCall(common, client, number, callLogId);
    };
    WindowOpeners::Factories().QuickDial = [&common, &client](const QString &number, bool dialNow) {
        QuickDial(common, client, number, dialNow);
    };
    // Reads the flag at each call, so the answer follows later login replies and server logouts.
    WindowOpeners::Factories().CtiConnected = [&client] { return client.CtiConnected; };
}
