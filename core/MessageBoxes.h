#pragma once
// Message boxes of the program; each carries the application title as caption. Their texts often
// hold stored or received data (a link, a group's name, a path), so every box shows its text as
// plain text: Qt takes a text whose first line holds a tag for rich text, and its label then loads
// every picture the text names, from any path (a device, a FIFO).

#include <QMessageBox>
#include <QString>

class QWidget;

// "Corvane-Orvella电话管理系统"
QString ApplicationTitle();
// The one message box every box of the program is: modal, its text plain, a default button as
// Qt's own static boxes choose it when none is given. The button pressed (Cancel when closed
// otherwise).
QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Runs a box the caller built (flags of its own): its text made plain first.
QMessageBox::StandardButton RunMessageBox(QMessageBox &box);
// An information box with an OK button.
void ShowMessage(QWidget *parent, const QString &text);
// The standard error box: the error's text under the application title.
void ShowError(QWidget *parent, const QString &text);
// A file that could not be read or written: an error box captioned "文件错误".
inline const QString FileErrorCaption = QStringLiteral("文件错误");
void ShowFileError(QWidget *parent, const QString &text);
// A Yes/No question captioned "确认" (delete commands); true for Yes.
bool AskToConfirm(QWidget *parent, const QString &question);
// A Yes/No question under a caption of the caller's; true for Yes.
bool AskYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &question,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Closing a composer whose send list still holds numbers (or addresses) not sent: they are gone
// once it closes. A Yes/No question under the application title, No the default; true for Yes.
inline const QString UnsentNumbersQuestion = QStringLiteral("发送列表中还有未发送的号码，确定要关闭吗？");
inline const QString UnsentAddressesQuestion = QStringLiteral("发送列表中还有未发送的Email地址，确定要关闭吗？");
bool AskToCloseUnsent(QWidget *parent, const QString &question);

// A send's question whether to try a refused batch again, over the window that shows the run (the
// progress window) and above it; true for Yes.
bool AskRetrySend(QWidget *over, const QString &question);
