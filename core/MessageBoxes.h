#pragma once
// Message boxes of the program; each carries the application title as caption.

#include <QString>

class QWidget;

// "Corvane-Orvella电话管理系统"
QString ApplicationTitle();
// An information box with an OK button.
void ShowMessage(QWidget *parent, const QString &text);
// The standard error box: the error's text under the application title.
void ShowError(QWidget *parent, const QString &text);
// A file that could not be read or written: an error box captioned "文件错误".
inline const QString FileErrorCaption = QStringLiteral("文件错误");
void ShowFileError(QWidget *parent, const QString &text);
// A Yes/No question captioned "确认" (delete commands); true for Yes.
bool AskToConfirm(QWidget *parent, const QString &question);

// Closing a composer whose send list still holds numbers (or addresses) not sent: they are gone
// once it closes. A Yes/No question under the application title, No the default; true for Yes.
inline const QString UnsentNumbersQuestion = QStringLiteral("发送列表中还有未发送的号码，确定要关闭吗？");
inline const QString UnsentAddressesQuestion = QStringLiteral("发送列表中还有未发送的Email地址，确定要关闭吗？");
bool AskToCloseUnsent(QWidget *parent, const QString &question);
