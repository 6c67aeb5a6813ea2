#include "messaging/ReceptionStart.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "messaging/NetCommon.h"
#include "messaging/ReceptionHooks.h"
#include "messaging/ReceptionRuns.h"
#include "messaging/SmsReception.h"
#include "messaging/StatusReportReception.h"

#include <QDebug>

namespace {

// The service library's codes for a call it could not make (its own texts come from the gateway;
// the gateway's own NoAccountSet and NoServerSet texts already say what to do).
constexpr int NoReplyCode = -100;
constexpr int SettingRejectedCode = -101;
constexpr int NoAccountCode = -103;
constexpr int NoPasswordCode = -113;

// What the user can do about a refused fetch; empty when nothing he sets would help.
QString AdviceFor(int code)
{
    switch (code) {
    case NoAccountCode:
    case NoPasswordCode:
        return QStringLiteral("请先在“系统设置”中设置短信帐号和密码，然后再试");
    case NoReplyCode:
    case SettingRejectedCode:
        return QStringLiteral("请检查网络连接和“系统设置”中的服务器地址，然后再试");
    default:
        return QString();
    }
}

// "...失败。原因:" with the gateway's text for the code and, where it helps, what to do.
void ShowRefusal(TNetCommon &net, const QString &what, int code)
{
    QString text = what + QStringLiteral("失败。原因:") + net.ErrorText(code);
    if (const QString advice = AdviceFor(code); !advice.isEmpty())
        text += QStringLiteral("\r\n") + advice;
    Reception().MessageBox(QStringLiteral("错误"), text, false);
}

ReceptionAccounts AccountsOf(const TCommon &common, const TNetCommon &net)
{
    return {common.ServiceAccountId, common.ServiceAccountPassword, common.InteractiveAccountId, net.ServerSet()};
}

// What the user sees of a fetch that did not deliver: the status text always, the box unless
// silent. A vendor call that could not be made at all ends without a word.
void ReportFailure(TNetCommon &net, const FetchOutcome &outcome, bool silent, const QString &what, bool vendor)
{
    if (outcome.kind == FetchOutcome::Failed && vendor)
        return;
    Common->SetStatusText(what + QStringLiteral("失败"), ReceiveStatusPanel);
    if (silent)
        return;
    if (outcome.kind == FetchOutcome::Refused)
        ShowRefusal(net, what, outcome.code);
    else
        Reception().MessageBox(QStringLiteral("错误"), what + QStringLiteral("失败。\r\n原因：") + outcome.error, true);
}

// Processing errors on the main thread end the run silently; stored rows stay.
template <class Work>
void Silently(const char *what, Work work)
{
    try {
        work();
    } catch (const std::exception &error) {
        qWarning() << what << error.what();
    }
}

// A command of the user: told when a run is active or no account is set, else an interactive run.
void StartOnDemand(bool TNetCommon::*running, void (TNetCommon::*start)(bool), const QString &busyText,
                   const QString &what, bool accountSet)
{
    if (!NetCommon)
        return;
    if (NetCommon->*running) {
        Reception().MessageBox(ApplicationTitle(), busyText, false);
        return;
    }
    if (!accountSet) {
        ShowRefusal(*NetCommon, what, NoAccountSet);
        return;
    }
    (NetCommon->*start)(false);
}

} // namespace

void StartSmsReception(TNetCommon &net, ReceptionRuns &runs, bool silent)
{
    if (!Common || (Common->ServiceAccountId.isEmpty() && Common->InteractiveAccountId.isEmpty()))
        return;
    if (net.SmsReceiveRunning)
        return;
    net.SmsReceiveRunning = true;
    const bool timerWasOn = net.Timer1.isActive();
    net.Timer1.stop();
    const ReceptionAccounts accounts = AccountsOf(*Common, net);
    const bool vendor = !accounts.interactiveId.isEmpty();
    Common->SetStatusText(QStringLiteral("正在接收短信..."), ReceiveStatusPanel);
    runs.Start([accounts] { return FetchReceivedSms(accounts); },
               [&net, silent, timerWasOn, vendor](const FetchOutcome &outcome) {
                   if (vendor)
                       Common->SetStatusText(QString(), ReceiveStatusPanel);
                   if (outcome.kind == FetchOutcome::Delivered)
                       Silently("received SMS:", [&] { ProcessReceivedSms(net, outcome.list, silent); });
                   else
                       ReportFailure(net, outcome, silent, QStringLiteral("短信接收"), vendor);
                   if (timerWasOn)
                       net.Timer1.start();
                   net.SmsReceiveRunning = false;
               });
}

void StartReportReception(TNetCommon &net, ReceptionRuns &runs, bool silent)
{
    if (!Common || Common->ServiceAccountId.isEmpty() || net.ReportReceiveRunning)
        return;
    net.ReportReceiveRunning = true;
    const bool timerWasOn = net.RecStatusRptTimer.isActive();
    net.RecStatusRptTimer.stop();
    const ReceptionAccounts accounts = AccountsOf(*Common, net);
    Common->SetStatusText(QStringLiteral("正在接收状态报告"), ReceiveStatusPanel);
    runs.Start([accounts] { return FetchStatusReports(accounts); },
               [&net, silent, timerWasOn](const FetchOutcome &outcome) {
                   if (outcome.kind == FetchOutcome::Delivered) {
                       Common->SetStatusText(QString(), ReceiveStatusPanel);
                       Silently("status reports:", [&] { ProcessStatusReports(net, outcome.list, silent); });
                   } else {
                       ReportFailure(net, outcome, silent, QStringLiteral("状态报告接收"), false);
                   }
                   if (timerWasOn)
                       net.RecStatusRptTimer.start();
                   net.ReportReceiveRunning = false;
               });
}

void ReceiveSmsCommand()
{
    const bool accountSet = Common && !(Common->ServiceAccountId.isEmpty() && Common->InteractiveAccountId.isEmpty());
    StartOnDemand(&TNetCommon::SmsReceiveRunning, &TNetCommon::StartSmsReceive, QStringLiteral("短信正在接收"),
                  QStringLiteral("短信接收"), accountSet);
}

void ReceiveReportsCommand()
{
    const bool accountSet = Common && !Common->ServiceAccountId.isEmpty();
    StartOnDemand(&TNetCommon::ReportReceiveRunning, &TNetCommon::StartReportReceive, QStringLiteral("状态报告正在接收"),
                  QStringLiteral("状态报告接收"), accountSet);
}
