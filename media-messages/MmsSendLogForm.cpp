/*
 * Sends a logged MMS again, either through a new composer or, as a picker, into the composer that
 * opened the window, which then closes.
 */
#include "media-messages/MmsSendLogForm.h"

#include "media-messages/MmsComposer.h"

#include <QTableView>

QPointer<TMMSSendLogForm> MMSSendLogForm;

namespace {
const MmsLogLook SentMmsLook{QStringLiteral("MMSSendLogForm"), QStringLiteral("已发送彩信"),
                             QStringLiteral(" state = 1"), 201, true, QStringLiteral("MMSSendLog2")};
} // namespace

// Without a composer the mode falls back to MainWindowMode whatever was passed, so the branches
// that dereference Composer are reached only when it is set.
TMMSSendLogForm::TMMSSendLogForm(ListSession &session, TCommon &common, MmsComposer *composer, int mode,
                                 QWidget *parent, QString settingsFile)
    : TMmsLogWindow(session, common, SentMmsLook, parent, std::move(settingsFile))
    , Mode(composer ? mode : MainWindowMode)
    , Composer(composer)
{
    connect(NumbersGrid, &QTableView::doubleClicked, this, &TMMSSendLogForm::NumbersDoubleClick);
    FormCreate();
}

void TMMSSendLogForm::Resend()
{
    if (Mode == MainWindowMode) {
        ComposeCurrent(-1);
        return;
    }
    // With no current MMS or a failed load the picker stays open for another choice.
    if (CurrentMessageId() != 0 && LoadCurrentInto(*Composer))
        window()->close();
}

void TMMSSendLogForm::NumbersDoubleClick()
{
    const QString number = CurrentNumber();
    if (Mode != PickerMode || number.isEmpty())
        return;
    Composer->AddNumbersToQueue(number, false, false);
    window()->close();
}
