// TCommon: the shared dialogs of this folder, reached through the module by every window.

#include "core/Common.h"

#include "core/InputBoxForm.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/MyMessageForm.h"
#include "core/NoticeForm.h"
#include "core/UserSelectForm.h"

#include <QMessageBox>

// The leading :: selects the free function; without it the call would resolve to this member and
// recurse endlessly. The same holds for the other static forwarders below.
void TCommon::ShowNotice(int kind, const QString &title, const QString &text, int seconds,
                         NoticeClickHandler onTextClick, const NoticeTexts *texts)
{
    ::ShowNotice(kind, title, text, seconds, onTextClick, texts);
}

void TCommon::ShowNewNotice(const QString &title, const QString &text, int seconds, NoticeClickHandler onTextClick,
                            const NoticeTexts *texts)
{
    ::ShowNewNotice(title, text, seconds, onTextClick, texts);
}

void TCommon::ShowTimedNotice(const QString &title, const QString &text, int seconds)
{
    ::ShowTimedNotice(title, text, seconds);
}

int TCommon::AskWithButtons(const QString &caption, const QString &text, const QString &buttonList)
{
    return ::AskWithButtons(caption, text, buttonList);
}

QString TCommon::InputText(const QString &caption, const QString &prompt, const QString &initial)
{
    return ::InputText(caption, prompt, initial);
}

QString TCommon::SelectUser(const QString &prompt, const QString &userId)
{
    // UserEntries needs the module's instance, so this forwarder is not static like those above.
    return ::SelectUser(prompt, userId, UserEntries());
}

void TCommon::ShowMessage(const QString &text, const QString &caption)
{
    // The hook takes the caption first, this method the text first; both are strings, so a swap
    // would still compile. An empty caption reaches the hook unchanged, while the fallback box
    // replaces it with the application title here.
    if (hooks_.ShowMessage)
        hooks_.ShowMessage(caption, text);
    else
        ShowMessageBox(MainWindowRef::Get(), QMessageBox::Information, caption.isEmpty() ? ApplicationTitle() : caption,
                       text);
}
