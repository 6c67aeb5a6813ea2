#pragma once
// The windows that name the numbers of a cut-short send: the notice of what went, what may have
// gone and what never went (those copyable on their own), and the question before held numbers go out again. A text above a read-only,
// scrolling list the user can copy from, sized for a 1366x768 screen.

#include "core/HeldTexts.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class TCommon;
struct SendNotice;

class SendNumbersDialog : public QDialog
{
    Q_OBJECT
public:
    // ask: 是/否 buttons instead of 确定.
    SendNumbersDialog(QWidget *parent, const QString &title, const QString &text, const QString &numbersText, bool ask);

    QString NumbersText() const;
    // A button that puts the numbers on the clipboard, one a line (e.g. those that never went,
    // so that the user can send them).
    void AddCopyButton(const QString &caption, const QStringList &numbers);

private:
    QPlainTextEdit *list_ = nullptr;
    class QDialogButtonBox *buttons_ = nullptr;
};

namespace SendNotices {

// The log-in's part, once the user is known and the send kinds are registered: finishes the runs
// cut short and shows what the user has not yet seen of them.
void AtLogIn(TCommon &common, QWidget *parent);
// Shows each unseen notice of the user, one window each; a notice counts as seen only once its
// window was closed.
void ShowUnseen(TCommon &common, const QString &userId, QWidget *parent);
// The held numbers a send includes, named (those that went apart from those whose result is
// unknown): true when the user wants them sent again.
bool AskSendHeld(QWidget *parent, const QString &caption, const HeldNumbers &held);
// A text with numbers in the scrolling list (e.g. an end message naming many numbers).
void ShowNumbers(QWidget *parent, const QString &title, const QString &text, const QStringList &numbers);

// The texts, for the windows and the end messages.
// What the notice says of its numbers: sent (answered and logged), result unknown, never sent.
QString NoticeText(const SendNotice &notice);
QString NoticeNumberText(const SendNotice &notice);

} // namespace SendNotices
