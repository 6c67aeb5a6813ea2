#pragma once
// Registers the fax log's two views as feature windows of the main window. Header-only: the
// shell calls it, so this library needs no shell symbols.

#include "core/Common.h"
#include "media-messages/FaxSendLogForm.h"
#include "shell/FeatureWindows.h"

inline void RegisterFaxFeatureWindows()
{
    const auto view = [](bool sent) {
        const QString title = sent ? QStringLiteral("已发送传真") : QStringLiteral("待发送传真");
        return [sent, title](QWidget &window, bool) { static_cast<TFaxSendLogForm &>(window).SetView(sent, title); };
    };
    for (bool sent : {true, false}) {
        FeatureWindows::Register<TFaxSendLogForm>(
            sent ? FeatureWindow::FaxSentLog : FeatureWindow::FaxPending, FaxSendLogForm,
            [sent] { return new TFaxSendLogForm(Common->ListSessionFor(), *Common, sent); }, view(sent));
    }
}
