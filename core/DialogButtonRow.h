#pragma once
// The right-aligned row of a dialog's confirm and cancel buttons; the first is the default.

class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

QHBoxLayout *DialogButtonRow(QWidget *parent, QPushButton *&confirm, const QString &confirmCaption,
                             QPushButton *&cancel, const QString &cancelCaption);
