#pragma once
// What the record windows (products, orders) share about their edit boxes: the text a box
// holds whatever its kind, a date box that can be empty, the windows' title label, and a row
// of the database as field name → value.

#include <QString>
#include <QVariantMap>

class QDateEdit;
class QLabel;
class QSqlRecord;
class QWidget;

QVariantMap RecordValues(const QSqlRecord &record);

// The text of a line edit, an editable drop-down, a memo or a date box ("yyyy-MM-dd"; empty
// when the date box is empty).
QString EditorValueText(const QWidget *editor);
// Shows the text in the box; a date box takes "yyyy-MM-dd[ HH:mm:ss]" and is emptied otherwise.
void SetEditorValueText(QWidget *editor, const QString &text);
// A date box whose lowest date stands for no date.
QDateEdit *NewNullableDateEdit(QWidget *parent);

// The large title at the top of a record window.
QLabel *NewTitleLabel(const QString &text, QWidget *parent);
