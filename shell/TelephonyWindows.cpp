/*
 * Registers factories for the call log and the line monitor, openers for two modal dialogs, and
 * the recording player. Each lambda builds its window only when called, from common and client
 * held by reference.
 */
#include "shell/TelephonyWindows.h"

#include "core/WindowOpeners.h"
#include "messaging/NetCommon.h"
#include "core/FeatureWindows.h"
#include "telephony/CallLogForm.h"
#include "telephony/LineStateForm.h"
#include "telephony/LinesMgrForm.h"
#include "telephony/RecNumSetForm.h"
#include "telephony/RecordingPlayerForm.h"

namespace {

constexpr quint16 DefaultLineStatePort = 9878;

} // namespace

void RegisterTelephonyWindows(TCommon &common, CtiClient &client)
{
    FeatureWindows::Register<TCallLogFrm>(FeatureWindow::CallLog, CallLogFrm,
                                          [&common, &client] { return new TCallLogFrm(common, &client); });
    // The line PCs send their line states to the port after the one of the CTI notices.
    FeatureWindows::Register<TLineStateFrm>(FeatureWindow::LineMonitor, LineStateFrm, [&common, &client] {
        // Worked out when the window is made, so it follows NetCommon at that moment: a
        // CtiListenPort of 9000 gives 9001, and without NetCommon the default applies.
        const quint16 port = NetCommon ? quint16(NetCommon->CtiListenPort + 1) : DefaultLineStatePort;
        return new TLineStateFrm(common, client, port);
    });
    // The dialog lives on the stack while exec runs; true is returned however it was closed.
    WindowOpeners::Register(WindowOpeners::Names::LinesManager, [&common, &client](QWidget *owner, const QVariantMap &) {
        TLinesMgrFrm dialog(common, client, owner);
        dialog.exec();
        return true;
    });
    WindowOpeners::Register(WindowOpeners::Names::RecordNumbers, [&common](QWidget *owner, const QVariantMap &) {
        TRecNumSetFrm dialog(common, owner);
        dialog.exec();
        return true;
    });
    RegisterRecordingPlayer();
}
