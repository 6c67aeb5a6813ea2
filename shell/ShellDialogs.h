#pragma once
// Modal dialogs of later subsystems that the shell opens by name: registered by their
// subsystem, offered by the shell only once registered.

#include <functional>

class QWidget;

enum class ShellDialog {
    Settings,
    LinesManager,  // 电话线路管理
    RecordNumbers, // 录音号码设置
};

namespace ShellDialogs {

void Register(ShellDialog dialog, std::function<void(QWidget *owner)> show);
bool IsRegistered(ShellDialog dialog);
// Shows the dialog modally; false when it is not registered.
bool Show(ShellDialog dialog, QWidget *owner);
// Forgets every registration (tests).
void Clear();

} // namespace ShellDialogs
