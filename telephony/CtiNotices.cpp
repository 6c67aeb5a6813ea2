/*
 * Connects the notice signals of the client and the notification handler to the slide-in notice.
 * Failure notices are only shown; a call notice also carries its number and call-log id, which a
 * click hands back to the handler to open the window.
 */
#include "telephony/CtiNotices.h"

#include "core/NoticeForm.h"
#include "telephony/CtiClient.h"
#include "telephony/CtiNotificationHandler.h"

#include <QPointer>

namespace {

using NoticeClick = void (CtiNotificationHandler::*)(const QString &, const QString &);

void ShowCallNotice(CtiNotificationHandler *handler, const QString &title, NoticeClick onClick, const QString &number,
                    const QString &callLogId)
{
    // The notice can still be on screen when the handler is gone; the click then does nothing.
    const QPointer<CtiNotificationHandler> guard(handler);
    const NoticeTexts texts{number, callLogId};
    ShowNotice(
        CtiCallNoticeKind, title, number, CtiCallNoticeSeconds,
        [guard, onClick](NoticeTexts &stored) {
            // Number and id come from the texts kept with the notice, in the order set above: 0 is
            // the number, 1 the id.
            if (guard)
                (guard->*onClick)(stored[0], stored[1]);
        },
        &texts);
}

} // namespace

void ConnectCtiNotices(CtiClient &client, CtiNotificationHandler &handler)
{
    QObject::connect(&client, &CtiClient::TimedNoticeRequested, &client,
                     [](const QString &title, const QString &text, int seconds) { ShowTimedNotice(title, text, seconds); });
    // The handler is also the context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(&handler, &CtiNotificationHandler::IncomingCallNotice, &handler,
                     [&handler](const QString &number, const QString &callLogId) {
                         ShowCallNotice(&handler, QStringLiteral("来电提示"),
                                        &CtiNotificationHandler::OnIncomingNoticeClick, number, callLogId);
                     });
    QObject::connect(&handler, &CtiNotificationHandler::OutgoingCallNotice, &handler,
                     [&handler](const QString &number, const QString &callLogId) {
                         ShowCallNotice(&handler, QStringLiteral("去电提示"),
                                        &CtiNotificationHandler::OnOutgoingNoticeClick, number, callLogId);
                     });
}
