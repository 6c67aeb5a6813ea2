#pragma once
// The Yes/No question of the messaging windows' delete commands (caption "确认").

#include <QString>

class QWidget;

bool AskToConfirm(QWidget *parent, const QString &question);
