#pragma once
// How reception talks to the user: message boxes, slide-in notices and the arrival sound. All of
// them run on the main thread; tests replace them to read what the user would have seen.

#include <QString>

#include <functional>

struct ReceptionHooks
{
    // A message box owned by the application window; errorIcon false: the information icon.
    std::function<void(const QString &caption, const QString &text, bool errorIcon)> MessageBox;
    // TCommon::ShowTimedNotice.
    std::function<void(const QString &title, const QString &text, int seconds)> Notice;
    // Plays a WAV file asynchronously; a missing file plays nothing.
    std::function<void(const QString &path)> PlaySound;
};

// The hooks in force; set to the program's own at first use.
ReceptionHooks &Reception();

struct UnstoredItems;
// Tells the user, by a notice and the status text, that items of a fetched list (what: "短信",
// "状态报告") were not stored, and where their texts are kept.
void TellUnstoredItems(const QString &what, const UnstoredItems &unstored);
