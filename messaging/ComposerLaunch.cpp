/*
 * Creates a composer window through its registered factory, fills its recipient list and runs it
 * modally. The list is filled and shown before the window is prepared, so the preparation finds
 * the recipients in place.
 */
#include "messaging/ComposerLaunch.h"

#include "core/Common.h"
#include "messaging/ReceptionHooks.h"
#include "core/MessageBoxes.h"

namespace {

void ShowOwnList(SendWindow &window, const ComposerQueue &queue)
{
    // An opener: what a run cut short left is finished first.
    Common->RecoverEndedSends();
    RecipientListQuery &list = window.QueueQuery();
    // An exception from queue leaves before ShowModal, and the caller's unique_ptr frees the
    // window.
    if (queue)
        queue(list);
    Common->ShowSendQueue(list);
}

void ReportNotInstalled()
{
    Reception().MessageBox(ApplicationTitle(), WindowOpeners::NotInstalledText(), false);
}

} // namespace

bool RunSmsComposer(const SmsSendSetup &setup, const ComposerQueue &queue)
{
    if (!WindowOpeners::Factories().SmsSend) {
        ReportNotInstalled();
        return false;
    }
    std::unique_ptr<SmsSendWindow> window = WindowOpeners::Factories().SmsSend();
    ShowOwnList(*window, queue);
    window->Prepare(setup);
    // Blocks until the window closes; the window is destroyed on return.
    return window->ShowModal();
}

bool RunFaxComposer(const ComposerQueue &queue, const std::function<void(SendWindow &window)> &prepare)
{
    if (!WindowOpeners::Factories().FaxSend) {
        ReportNotInstalled();
        return false;
    }
    std::unique_ptr<SendWindow> window = WindowOpeners::Factories().FaxSend();
    ShowOwnList(*window, queue);
    if (prepare)
        prepare(*window);
    return window->ShowModal();
}
