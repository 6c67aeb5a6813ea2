#include "media-messages/MmsOutBoxForm.h"

QPointer<TMMSOutBoxForm> MMSOutBoxForm;

namespace {
const MmsLogLook PendingMmsLook{QStringLiteral("MMSOutBoxForm"), QStringLiteral("待发送彩信"),
                                QStringLiteral(" state = 0"), 366, false, QStringLiteral("MMSOutBox2")};
} // namespace

TMMSOutBoxForm::TMMSOutBoxForm(ListSession &session, TCommon &common, QWidget *parent, QString settingsFile)
    : TMmsLogWindow(session, common, PendingMmsLook, parent, std::move(settingsFile))
{
    FormCreate();
}

void TMMSOutBoxForm::Resend()
{
    // A sent MMS leaves the list; a cancelled one is read again as it is.
    if (ComposeCurrent(static_cast<int>(CurrentMessageId())))
        LoadRecords();
}
