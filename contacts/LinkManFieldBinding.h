#pragma once
// Moving a column's value into the editor's control and back: edits, drop-downs, date boxes,
// check boxes and memos; and the date box itself, which may stay empty.

#include <QDate>
#include <QVariant>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

// A date typed as text ("yyyy-MM-dd", single-digit month and day too) or picked from a calendar
// that opens at the box's date, or at today while the box has none. An empty box is no date.
class OptionalDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // Null when the box is empty or its text is not a date.
    QDate Date() const;
    // A null date empties the box.
    void SetDate(const QDate &date);
    // The box holds text that is not a date.
    bool HasInvalidText() const;

    QLineEdit *LineEdit() const { return edit_; }
    QToolButton *CalendarButton() const { return button_; }
    // The calendar drop-down; null until it was first opened.
    QCalendarWidget *Calendar() const { return calendar_; }
    void ShowCalendar();

private:
    void TakeCalendarDate(const QDate &date);

    QLineEdit *edit_;
    QToolButton *button_;
    QFrame *popup_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
};

// The box takes no character past the column's width (characters or GBK bytes), so what it
// shows is what is stored.
void LimitToColumnWidth(QLineEdit *edit, const QString &column);

void SetControlValue(QWidget *control, const QVariant &value);
// The control's value; null for an empty date, text for the text controls.
QVariant ControlValue(const QWidget *control);
OptionalDateEdit *NewOptionalDateEdit(QWidget *parent);
