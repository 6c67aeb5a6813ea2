/*
 * Moves values between database fields and the widgets of a contact form, choosing the conversion
 * by the widget's class. It also supplies a date field that can be left empty, with typed text and
 * a popup calendar feeding the same line edit, and limits text input to what a column holds. The
 * line edit's text is the only state of the date field: its date is parsed from there each time,
 * so text that is no date stays visible and can be reported.
 */
#include "contacts/LinkManFieldBinding.h"

#include "contacts/ContactColumns.h"
#include "contacts/LinkManRules.h"
#include "core/CommonFormats.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// Null gives an invalid time, which SetDate() later turns into an empty field. Text is parsed, as
// date columns may arrive as strings.
QDateTime DateTimeOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QString)
        return CommonFormats::ParseDateTime(value.toString());
    return value.toDateTime();
}

// Refuses an edit that would make the text longer than its column holds.
class ColumnWidthValidator : public QValidator
{
public:
    ColumnWidthValidator(const QString &column, QObject *parent) : QValidator(parent), column_(column) {}

    // Returns Invalid and not Intermediate, because QLineEdit refuses a keystroke or paste only
    // for Invalid.
    State validate(QString &input, int &) const override
    {
        return ExcessCharacters(column_, input) > 0 ? Invalid : Acceptable;
    }

private:
    QString column_;
};

// Drops surrounding blanks and any time of day; text that cannot be read gives an invalid date.
QDate DateOfText(const QString &text)
{
    return CommonFormats::ParseDateTime(text.trimmed()).date();
}

} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Digits and the separator only; a whole date is "yyyy-MM-dd".
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), edit_));
    edit_->setPlaceholderText(CommonFormats::ShortDateFormat);
    button_->setArrowType(Qt::DownArrow);
    // Clicking the arrow leaves the focus where it was, so opening the calendar does not itself
    // move it to the button.
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    connect(button_, &QToolButton::clicked, this, &OptionalDateEdit::ShowCalendar);
    // Rewrites a valid entry in the standard form when editing ends. Other text is left alone, so
    // the user can correct it and HasInvalidText() can still find it.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        const QDate date = DateOfText(edit_->text());
        if (date.isValid())
            edit_->setText(CommonFormats::DateText(date));
    });
}

QDate OptionalDateEdit::Date() const
{
    return DateOfText(edit_->text());
}

// An invalid date clears the field; this is how "no date" is shown.
void OptionalDateEdit::SetDate(const QDate &date)
{
    edit_->setText(date.isValid() ? CommonFormats::DateText(date) : QString());
}

// Tells a wrong entry from an empty one. Date() is invalid for both, so code that saves the form
// needs this to avoid storing a typing error as no date.
bool OptionalDateEdit::HasInvalidText() const
{
    return !edit_->text().trimmed().isEmpty() && !Date().isValid();
}

void OptionalDateEdit::ShowCalendar()
{
    // Built on first use and kept for later; the popup is a child of this widget and is deleted
    // with it.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::Box);
        auto *layout = new QHBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar_ = new QCalendarWidget(popup_);
        layout->addWidget(calendar_);
        // Both signals are taken so that mouse and keyboard can choose a date. One action may
        // raise both, which only sets the same date twice.
        connect(calendar_, &QCalendarWidget::clicked, this, &OptionalDateEdit::TakeCalendarDate);
        connect(calendar_, &QCalendarWidget::activated, this, &OptionalDateEdit::TakeCalendarDate);
    }
    // Opens at the entered date, or at today when the field is empty or unreadable.
    const QDate shown = Date().isValid() ? Date() : QDate::currentDate();
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus();
}

void OptionalDateEdit::TakeCalendarDate(const QDate &date)
{
    SetDate(date);
    popup_->hide();
    edit_->setFocus();
}

void LimitToColumnWidth(QLineEdit *edit, const QString &column)
{
    const ColumnWidth width = ContactColumnWidth(column);
    // A width of 0 or less means no known limit, so the edit stays unrestricted.
    if (width.width <= 0)
        return;
    // setMaxLength() counts characters, so it cannot enforce a width in bytes, where one Chinese
    // character takes more than one. Such columns get the validator instead.
    if (width.countsBytes)
        edit->setValidator(new ColumnWidthValidator(column, edit));
    else
        edit->setMaxLength(width.width);
}

OptionalDateEdit *NewOptionalDateEdit(QWidget *parent)
{
    return new OptionalDateEdit(parent);
}

// Must stay the counterpart of ControlValue(): a widget class added to one needs a branch in the
// other. Null or unsupported controls are ignored.
void SetControlValue(QWidget *control, const QVariant &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(value.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A combo box that is not editable keeps its selection when the text is not among its
        // items.
        combo->setCurrentText(value.toString());
    } else if (auto *date = qobject_cast<OptionalDateEdit *>(control)) {
        // The time of day is lost here: a stored 14:30 comes back from ControlValue() as 00:00 of
        // that day.
        date->SetDate(DateTimeOf(value).date());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setChecked(value.toBool());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(value.toString());
    }
}

QVariant ControlValue(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *date = qobject_cast<const OptionalDateEdit *>(control)) {
        if (!date->Date().isValid())
            return QVariant(QMetaType::fromType<QDateTime>());
        return QDateTime(date->Date(), QTime(0, 0));
    }
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}
