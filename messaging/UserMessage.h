#pragma once
// The message boxes of the SMS windows, which tests replace with a function of their own.

#include <QString>

#include <functional>

class QWidget;

using MessageHandler = std::function<void(const QString &text)>;

// handler when set, else the standard message box over parent.
void TellUser(QWidget *parent, const MessageHandler &handler, const QString &text);
