#pragma once
// Moving a column's value into the editor's control and back: edits, drop-downs, date edits,
// check boxes and memos. A date edit at its minimum stands for no date.

#include <QVariant>

class QDateEdit;
class QWidget;

void SetControlValue(QWidget *control, const QVariant &value);
// The control's value; null for an empty date, text for the text controls.
QVariant ControlValue(const QWidget *control);
// A date edit that can also show no date (as a blank).
QDateEdit *NewOptionalDateEdit(QWidget *parent, const QString &format);
