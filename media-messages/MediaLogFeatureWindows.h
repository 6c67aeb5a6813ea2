#pragma once
// Registers the fax and voice logs as feature windows of the main window; its openers choose the
// sent or pending view through the log windows' mode. Header-only: the shell calls it, so this
// library needs no shell symbols.

#include "core/Common.h"
#include "media-messages/FaxSendLogForm.h"
#include "media-messages/VoiceSendLogForm.h"
#include "shell/FeatureWindows.h"

inline void RegisterMediaLogFeatureWindows()
{
    FeatureWindows::Register<TFaxSendLogForm>(FeatureWindow::FaxLog, FaxSendLogForm, [] {
        return new TFaxSendLogForm(Common->ListSessionFor(), *Common, true);
    });
    FeatureWindows::Register<TVoiceSendLogForm>(FeatureWindow::VoiceLog, VoiceSendLogForm, [] {
        return new TVoiceSendLogForm(Common->ListSessionFor(), *Common, true);
    });
}
