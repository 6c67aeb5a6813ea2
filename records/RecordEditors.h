#pragma once
// What the record windows (products, orders, work orders) share about their edit boxes: the
// text a box holds whatever its kind, a date box that can be empty, the money and choice boxes,
// the product box and customer card of the order editors, the windows' title label, and a row
// of the database as field name → value.

#include "records/ProductFields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QDateEdit;
class QLineEdit;
class TCommon;
class QFormLayout;
class QPushButton;
class QDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QSqlRecord;
class QWidget;

QVariantMap RecordValues(const QSqlRecord &record);
// A stored value as an editor's record keeps it: a date and time as its text, else as it is.
QVariant RecordTextValue(const QVariant &value);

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
// A drop-down offering the choices ("|"-separated; none chosen), editable or a list only; an
// editable one takes at most maxLength characters.
QComboBox *NewChoiceBox(const QString &choices, bool editable, int maxLength, QWidget *parent);
// A right-aligned edit of at most 10 characters taking digits and "." only; *row (when given)
// becomes the edit followed by "元", which is what stands in the form.
QLineEdit *NewMoneyEdit(QWidget *parent, QWidget **row);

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

// What the user typed into a record's box, into the record as the field stores it (as
// RecordTextValue keeps it). A box left as it was keeps the stored value, also one the box
// cannot show. False, with the refusal text, when the text is not a value of the field's kind.
bool TakeEditedValue(QVariantMap &record, const ShownEditorTexts &shown, const ProductField &field,
                     const QWidget *editor, QString &refusal);

// The customer card of the order editors: a label per contact column under its caption
// (columns and captions pair up), then the "选择客户" button, which is returned.
QPushButton *AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions,
                             QHash<QString, QLabel *> &labels);
// Shows the contact's columns (the labels' keys) on the card; empty labels for no contact.
// Throws SqlError (the card is emptied first).
void ShowCustomerCard(TCommon &common, qint64 linkManId, const QHash<QString, QLabel *> &labels);

// The product box of the order editors: every product by name in key order after an empty
// entry for none, with labels showing other columns of the chosen product.
class ProductChooser
{
public:
    ProductChooser(const QStringList &shownColumns, QWidget *parent);
    // Reads the products. Throws SqlError (the box keeps its empty entry).
    void Load(TCommon &common);
    // Chooses the product (the empty entry for none or an unknown one) as the one shown.
    void Show(qint64 productId);
    // The chosen product was shown (the user did not choose another).
    bool Unchanged() const;
    // The chosen product's ID; null for none.
    QVariant Chosen() const;
    // What is chosen now counts as shown (after it was stored).
    void TakeShown();

    QComboBox *Box;
    QList<QLabel *> Labels; // one per shown column

private:
    QStringList shownColumns_;
    int shown_ = 0;
};

// The large title at the top of a record window.
QLabel *NewTitleLabel(const QString &text, QWidget *parent);
