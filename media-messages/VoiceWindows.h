#pragma once
// The voice windows other subsystems open through core's window registry: the voice composer
// (core's voice factory and the voice log's resend), the voice library (manage mode from the
// main window, pick mode for the composer) and the voice player. Start-up calls
// RegisterVoiceWindows once, after NetCommon exists.

#include "core/WindowOpeners.h"
#include "media-messages/MediaGateway.h"
#include "media-messages/VoiceSendForm.h"

struct VoiceResendSetup;

class VoiceComposerWindow : public SendWindow
{
public:
    explicit VoiceComposerWindow(QWidget *owner);

    RecipientListQuery &QueueQuery() override { return form_.ADOQuery1; }
    bool ShowModal() override;
    TVoiceSendForm &Form() { return form_; }

private:
    NetCommonMediaGateway gateway_;
    TVoiceSendForm form_;
};

// A logged message in the composer: its numbers (not checked, with progress), title, text and
// stored voice, and the pending row it replaces; every listed recipient selected.
void PrepareVoiceResend(TVoiceSendForm &form, const VoiceResendSetup &setup);

void RegisterVoiceWindows();
