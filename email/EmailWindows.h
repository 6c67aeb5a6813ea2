#pragma once
// The mail windows that other subsystems open through core's window registry. Start-up calls
// RegisterEmailWindows once.

void RegisterEmailWindows();
