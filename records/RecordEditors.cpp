#include "records/RecordEditors.h"

#include "core/CommonFormats.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>

namespace {

const QDate EmptyDate(1900, 1, 1);

// Turns the calendar of an empty date box to today's month whenever it opens.
class EmptyDateCalendarPage : public QObject
{
public:
    EmptyDateCalendarPage(QDateEdit *date) : QObject(date), date_(date) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && date_->date() == EmptyDate) {
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
                calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        }
        return false;
    }

private:
    QDateEdit *date_;
};

QList<QRadioButton *> ChoiceButtons(const QWidget *group)
{
    return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

QVariantMap RecordValues(const QSqlRecord &record)
{
    QVariantMap values;
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i), record.value(i));
    return values;
}

QString EditorValueText(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    if (const auto *box = qobject_cast<const QComboBox *>(editor))
        return box->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(editor))
        return memo->toPlainText();
    if (const auto *date = qobject_cast<const QDateEdit *>(editor))
        return date->date() == EmptyDate ? QString() : CommonFormats::DateText(date->date());
    if (const auto *group = qobject_cast<const QGroupBox *>(editor)) {
        for (const QRadioButton *button : ChoiceButtons(group)) {
            if (button->isChecked())
                return button->text();
        }
    }
    return QString();
}

void SetEditorValueText(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(editor))
        box->setCurrentText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->setPlainText(text);
    else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDateTime dateTime = CommonFormats::ParseDateTime(text);
        date->setDate(dateTime.isValid() && dateTime.date() > EmptyDate ? dateTime.date() : EmptyDate);
    } else if (auto *group = qobject_cast<QGroupBox *>(editor)) {
        const QList<QRadioButton *> buttons = ChoiceButtons(group);
        QButtonGroup *exclusive = buttons.isEmpty() ? nullptr : buttons.first()->group();
        // An exclusive group cannot uncheck its last button by itself.
        if (exclusive)
            exclusive->setExclusive(false);
        for (QRadioButton *button : buttons)
            button->setChecked(button->text() == text);
        if (exclusive)
            exclusive->setExclusive(true);
    }
}

QDateEdit *NewNullableDateEdit(QWidget *parent)
{
    auto *date = new QDateEdit(parent);
    date->setDisplayFormat(CommonFormats::ShortDateFormat);
    date->setCalendarPopup(true);
    date->setMinimumDate(EmptyDate);
    date->setSpecialValueText(QStringLiteral(" "));
    date->setDate(EmptyDate);
    date->calendarWidget()->installEventFilter(new EmptyDateCalendarPage(date));
    return date;
}

QGroupBox *NewChoiceGroup(const QString &caption, const QStringList &choices, int columns, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    auto *layout = new QGridLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i), group);
        buttons->addButton(button);
        layout->addWidget(button, int(i / columns), int(i % columns));
    }
    return group;
}

void LimitPlainText(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        const QSignalBlocker blocker(memo);
        memo->setPlainText(text.left(maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}

void ShownEditorTexts::Take(const QHash<QString, QWidget *> &editors)
{
    texts_.clear();
    for (auto it = editors.cbegin(); it != editors.cend(); ++it)
        texts_.insert(it.key(), EditorValueText(it.value()));
}

bool ShownEditorTexts::Changed(const QString &name, const QWidget *editor) const
{
    const auto shown = texts_.constFind(name);
    return shown == texts_.cend() || *shown != EditorValueText(editor);
}

QSize FittedDialogSize(const QSize &wanted, const QRect &available)
{
    // The title bar and border the window manager adds around the dialog.
    const QSize frame(16, 48);
    return wanted.boundedTo(available.size() - frame);
}

void FitToScreen(QWidget &window, const QSize &wanted)
{
    window.setProperty(WantedSizeProperty, wanted);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.resize(screen ? FittedDialogSize(wanted, screen->availableGeometry()) : wanted);
}

QPushButton *AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions,
                             QHash<QString, QLabel *> &labels)
{
    QWidget *holder = form.parentWidget();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        auto *value = new QLabel(holder);
        labels.insert(columns.at(i), value);
        form.addRow(captions.value(i), value);
    }
    auto *pick = new QPushButton(QStringLiteral("选择客户"), holder);
    form.addRow(QString(), pick);
    return pick;
}

QLabel *NewTitleLabel(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    return title;
}
