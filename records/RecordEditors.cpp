#include "records/RecordEditors.h"

#include "core/CommonFormats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>

namespace {

const QDate EmptyDate(1900, 1, 1);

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
        date->setDate(dateTime.isValid() ? dateTime.date() : EmptyDate);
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
    return date;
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
