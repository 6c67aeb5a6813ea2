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
