#include "core/MessageBoxes.h"

#include <QMessageBox>

QString ApplicationTitle()
{
    return QStringLiteral("Corvane-Orvella电话管理系统");
}

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, ApplicationTitle(), text);
}

void ShowError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, ApplicationTitle(), text);
}

void ShowFileError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, FileErrorCaption, text);
}

bool AskToConfirm(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QStringLiteral("确认"), question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool AskToCloseUnsent(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
