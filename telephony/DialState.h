#pragma once
// The call states of the dial window: idle, dialling, call followed. The window shows what this
// holds; results of the server and the user's buttons move it.

#include <QString>

#include <optional>

class DialState
{
public:
    QString Label;            // Label1: "", "正在呼出.." or "呼出成功"
    bool DialEnabled = true;  // DialOutBtn
    bool NoteEnabled = false; // Memo1
    QString CurrentCallId;

    // The dial request went out.
    void StartDial();
    // A dial reply or an outgoing-call report. Returns the text of the failure notice
    // ("呼叫失败") for a result other than success.
    std::optional<QString> Result(int code, const QString &callLogId);
    // A call reported on the user's line that this window follows.
    void FollowCall(const QString &callLogId);
    // Back to idle; the note is emptied by the window.
    void HangUp();
};

// Characters Edit1 accepts from the keyboard: digits, "*", "#" (Backspace is handled by the field).
bool IsDialCharacter(QChar character);
// The web search address of a number, its query URL-encoded.
QString NumberSearchUrl(const QString &number);
