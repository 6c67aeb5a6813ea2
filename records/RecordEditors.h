#pragma once
// What the record windows (products, orders) share about their edit boxes: the text a box
// holds whatever its kind, a date box that can be empty, the windows' title label, and a row
// of the database as field name → value.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDateEdit;
class QFormLayout;
class QPushButton;
class QDialog;
class QRect;
class QSize;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QSqlRecord;
class QWidget;

QVariantMap RecordValues(const QSqlRecord &record);

// The text of a line edit, an editable drop-down, a memo, a date box ("yyyy-MM-dd"; empty
// when the date box is empty) or a choice of radio buttons (the checked one's caption).
QString EditorValueText(const QWidget *editor);
// Shows the text in the box; a date box takes "yyyy-MM-dd[ HH:mm:ss]" and is emptied otherwise
// (also for a date before 1900, such as an imported "no date"); a choice not offered checks none.
void SetEditorValueText(QWidget *editor, const QString &text);
// A date box whose lowest date stands for no date; its calendar opens on today while it is empty.
QDateEdit *NewNullableDateEdit(QWidget *parent);
// A captioned group of radio buttons, one per choice, in rows of `columns`.
QGroupBox *NewChoiceGroup(const QString &caption, const QStringList &choices, int columns, QWidget *parent);
// A memo that takes at most maxLength characters (the column's width); a longer paste is cut.
void LimitPlainText(QPlainTextEdit *memo, int maxLength);

// The texts the boxes of a record showed when it was shown. A box the user left as it was keeps
// the stored value, even one the box cannot show (a choice not offered, a time of day, a date
// before 1900): only what the user changed is stored.
class ShownEditorTexts
{
public:
    void Take(const QHash<QString, QWidget *> &editors);
    bool Changed(const QString &name, const QWidget *editor) const;

private:
    QHash<QString, QString> texts_;
};

// The size a dialog takes on a screen's available area: what it wants, less room for the
// window frame, never beyond the area (its scroll areas then scroll).
QSize FittedDialogSize(const QSize &wanted, const QRect &available);
// Sizes the window with FittedDialogSize on its screen; the wanted size stays in the window's
// property WantedSizeProperty, so it can be fitted to another screen.
void FitToScreen(QWidget &window, const QSize &wanted);
inline constexpr const char *WantedSizeProperty = "wantedSize";

// The customer card of the order editors: a label per contact column under its caption
// (columns and captions pair up), then the "选择客户" button, which is returned.
QPushButton *AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions,
                             QHash<QString, QLabel *> &labels);

// The large title at the top of a record window.
QLabel *NewTitleLabel(const QString &text, QWidget *parent);
