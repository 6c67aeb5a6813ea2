#pragma once
// The voice windows other subsystems open through core's window registry: the voice library
// (manage mode from the main window, pick mode for the composer) and the voice player. Start-up
// calls RegisterVoiceWindows once.

void RegisterVoiceWindows();
