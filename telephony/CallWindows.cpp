#include "telephony/CallWindows.h"

#include "core/WindowOpeners.h"
#include "telephony/CallInInfoForm.h"
#include "telephony/CtiNotificationHandler.h"
#include "telephony/DialForm.h"

#include <QLineEdit>

namespace {

// The single dial window; true when it was created now.
bool EnsureDialWindow(TCommon &common, CtiClient &client)
{
    if (DialFrm)
        return false;
    DialFrm = new TDialFrm(common, client);
    return true;
}

void ShowWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TCallInInfoFrm *ShowIncomingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId)
{
    auto *window = new TCallInInfoFrm(common, &client);
    window->ShowCaller(number, callLogId);
    ShowWindow(window);
    return window;
}

TCallInInfoFrm *ShowSimulatedCall(TCommon &common, CtiClient &client, const QString &number,
                                  const QString &callLogId, const QString &note)
{
    TCallInInfoFrm *window = ShowIncomingCall(common, client, number, callLogId);
    window->SetSimulated(true);
    window->SetNote(note);
    return window;
}

TDialFrm *ShowOutgoingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId)
{
    EnsureDialWindow(common, client);
    DialFrm->Edit1()->setText(number);
    DialFrm->LookupNumber(number);
    if (!callLogId.isEmpty())
        DialFrm->FollowCall(callLogId);
    ShowWindow(DialFrm);
    return DialFrm;
}

TDialFrm *QuickDial(TCommon &common, CtiClient &client, const QString &number, bool dialNow)
{
    if (EnsureDialWindow(common, client)) {
        DialFrm->Edit1()->setText(number);
        DialFrm->LookupNumber(number);
        if (dialNow && !number.isEmpty())
            DialFrm->DialOutBtnClick();
    }
    ShowWindow(DialFrm);
    return DialFrm;
}

void RegisterCallWindows(TCommon &common, CtiClient &client, CtiNotificationHandler &handler)
{
    QObject::connect(&handler, &CtiNotificationHandler::IncomingCall, &handler,
                     [&common, &client](const QString &number, const QString &callLogId) {
                         ShowIncomingCall(common, client, number, callLogId);
                     });
    QObject::connect(&handler, &CtiNotificationHandler::OutgoingCall, &handler,
                     [&common, &client](const QString &number, const QString &callLogId) {
                         ShowOutgoingCall(common, client, number, callLogId);
                     });
    WindowOpeners::Factories().QuickDial = [&common, &client](const QString &number, bool dialNow) {
        QuickDial(common, client, number, dialNow);
    };
}
