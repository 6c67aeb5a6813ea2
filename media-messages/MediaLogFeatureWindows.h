#pragma once
// Registers the sent and pending views of the fax and voice logs as feature windows of the main
// window. Header-only: the shell calls it, so this library needs no shell symbols.

#include "core/Common.h"
#include "media-messages/FaxSendLogForm.h"
#include "media-messages/VoiceSendLogForm.h"
#include "shell/FeatureWindows.h"

inline void RegisterMediaLogFeatureWindows()
{
    // One window per log; each view sets its filter and its title.
    const auto view = [](bool sent, const char *sentTitle, const char *pendingTitle) {
        const QString title = QString::fromUtf8(sent ? sentTitle : pendingTitle);
        return [sent, title](QWidget &window, bool) { static_cast<TMessageLogWindow &>(window).SetView(sent, title); };
    };
    for (bool sent : {true, false}) {
        FeatureWindows::Register<TFaxSendLogForm>(
            sent ? FeatureWindow::FaxSentLog : FeatureWindow::FaxPending, FaxSendLogForm,
            [sent] { return new TFaxSendLogForm(Common->ListSessionFor(), *Common, sent); },
            view(sent, "已发送传真", "待发送传真"));
        FeatureWindows::Register<TVoiceSendLogForm>(
            sent ? FeatureWindow::VoiceSentLog : FeatureWindow::VoicePending, VoiceSendLogForm,
            [sent] { return new TVoiceSendLogForm(Common->ListSessionFor(), *Common, sent); },
            view(sent, "已发送语音", "待发语音"));
    }
}
