/*
 * Sends each text to exactly one outlet, the handler or the message box.
 */
#include "messaging/UserMessage.h"

#include "core/MessageBoxes.h"

void TellUser(QWidget *parent, const MessageHandler &handler, const QString &text)
{
    if (handler)
        handler(text);
    else
        ShowMessage(parent, text);
}
