/*
 * Builds and runs the modal message boxes. The Show and Ask helpers go through ShowMessageBox,
 * which adds the buttons, picks the default and hands the box to RunMessageBox; AskRetrySend
 * builds its own box for the sake of a window flag and calls RunMessageBox directly. Forcing plain
 * text and reading the result therefore happen in one place.
 */
#include "core/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QPushButton>

QString ApplicationTitle()
{
    return QStringLiteral("Corvane-Orvella电话管理系统");
}

QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    const auto *row = box.findChild<QDialogButtonBox *>();
    // Tests one bit at a time from the lowest, so the buttons are added in the order of their enum
    // values, and "first" below means that order.
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const auto standard = QMessageBox::StandardButton(uint(buttons) & mask);
        if (standard == QMessageBox::NoButton)
            continue;
        QPushButton *button = box.addButton(standard);
        // Once a default is set, later buttons are only added.
        if (box.defaultButton())
            continue;
        // As Qt's static boxes: the given button, else the first that accepts.
        if (defaultButton == QMessageBox::NoButton ? row && row->buttonRole(button) == QDialogButtonBox::AcceptRole
                                                   : standard == defaultButton)
            box.setDefaultButton(button);
    }
    return RunMessageBox(box);
}

QMessageBox::StandardButton RunMessageBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // No button to report counts as Cancel; the Ask functions compare with Yes, so for them it is
    // a refusal.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

void ShowMessage(QWidget *parent, const QString &text)
{
    ShowMessageBox(parent, QMessageBox::Information, ApplicationTitle(), text);
}

void ShowError(QWidget *parent, const QString &text)
{
    ShowMessageBox(parent, QMessageBox::Critical, ApplicationTitle(), text);
}

void ShowFileError(QWidget *parent, const QString &text)
{
    ShowMessageBox(parent, QMessageBox::Critical, FileErrorCaption, text);
}

bool AskToConfirm(QWidget *parent, const QString &question)
{
    return AskYesNo(parent, QMessageBox::Question, QStringLiteral("确认"), question);
}

bool AskYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &question,
              QMessageBox::StandardButton defaultButton)
{
    return ShowMessageBox(parent, icon, caption, question, QMessageBox::Yes | QMessageBox::No, defaultButton)
           == QMessageBox::Yes;
}

bool AskToCloseUnsent(QWidget *parent, const QString &question)
{
    // With No as the default, a stray Enter keeps the window open.
    return AskYesNo(parent, QMessageBox::Question, ApplicationTitle(), question, QMessageBox::No);
}

bool AskRetrySend(QWidget *over, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), question, QMessageBox::Yes | QMessageBox::No, over);
    // Set before the box is shown, since changing the flags of a visible window hides it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return RunMessageBox(box) == QMessageBox::Yes;
}
