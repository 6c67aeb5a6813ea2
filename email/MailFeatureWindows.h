#pragma once
// Registers the inbox and the send log as feature windows of the main window; its openers choose
// the send log's pending or sent view through the window's log mode. Header-only: the shell
// calls it, so this library needs no shell symbols.

#include "core/Common.h"
#include "email/EmailRecForm.h"
#include "email/EmailSendLogForm.h"
#include "core/FeatureWindows.h"

inline void RegisterMailFeatureWindows()
{
    FeatureWindows::Register<TEmailRecForm>(
        FeatureWindow::MailInbox, EmailRecForm, [] { return new TEmailRecForm(nullptr, *Common); },
        [](QWidget &window, bool) {
            auto &inbox = static_cast<TEmailRecForm &>(window);
            inbox.SearchCondition.clear();
            inbox.ClearSelection();
            inbox.LoadRecords();
        });
    FeatureWindows::Register<TEmailSendLogForm>(FeatureWindow::MailLog, EmailSendLogForm,
                                                [] { return new TEmailSendLogForm(nullptr, *Common, 0); });
}
