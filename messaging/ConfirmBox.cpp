/*
 * Asks a modal Yes/No question; closing the box unanswered counts as No.
 */
#include "messaging/ConfirmBox.h"

#include <QMessageBox>

bool AskToConfirm(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QStringLiteral("确认"), question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}
