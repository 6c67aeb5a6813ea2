#pragma once
// What a window keeps of itself as it closes (its options, split widths, column layouts) is
// written best-effort: a full disk or a folder without write permission never keeps a window
// open nor ends the program from a destructor. The failure is told once, in the close's one box
// (CloseReport), and not again until such a write went through: closing five windows on a full
// disk gives one box, not five, and not one per key.

#include <QString>

#include <functional>

namespace BestEffortSettings {

// "窗口设置保存失败，原因：" + failure
QString FailureText(const QString &failure);

// Runs write; a TIniWriteError (or any other error) it throws is told as above and goes no
// further.
void Write(const std::function<void()> &write) noexcept;

} // namespace BestEffortSettings
