#include "messaging/ComposerLaunch.h"

#include "core/Common.h"
#include "core/CommonDataSet.h"
#include "core/RecipientQueue.h"
#include "messaging/ReceptionHooks.h"
#include "core/MessageBoxes.h"

namespace {

void ShowUserQueue(SendWindow &window, RecipientQueueKind kind)
{
    SqlDataSet &queue = window.QueueQuery();
    queue.Close();
    queue.SetConnectionName(Common->ConnectionName());
    queue.SetSql(RecipientQueue::SelectSql(kind, Common->CurrentUserId));
    queue.Open();
}

void ReportNotInstalled()
{
    Reception().MessageBox(ApplicationTitle(), WindowOpeners::NotInstalledText(), false);
}

} // namespace

bool RunSmsComposer(const SmsSendSetup &setup)
{
    if (!WindowOpeners::Factories().SmsSend) {
        ReportNotInstalled();
        return false;
    }
    std::unique_ptr<SmsSendWindow> window = WindowOpeners::Factories().SmsSend();
    ShowUserQueue(*window, RecipientQueueKind::Sms);
    window->Prepare(setup);
    return window->ShowModal();
}

bool RunFaxComposer(const std::function<void(SendWindow &window)> &prepare)
{
    if (!WindowOpeners::Factories().FaxSend) {
        ReportNotInstalled();
        return false;
    }
    std::unique_ptr<SendWindow> window = WindowOpeners::Factories().FaxSend();
    ShowUserQueue(*window, RecipientQueueKind::Fax);
    if (prepare)
        prepare(*window);
    return window->ShowModal();
}
