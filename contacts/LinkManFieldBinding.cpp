#include "contacts/LinkManFieldBinding.h"

#include "core/CommonFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QDate NoDate(1900, 1, 1);

QDateTime DateTimeOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QString)
        return CommonFormats::ParseDateTime(value.toString());
    return value.toDateTime();
}

} // namespace

QDateEdit *NewOptionalDateEdit(QWidget *parent, const QString &format)
{
    auto *edit = new QDateEdit(parent);
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(NoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(NoDate);
    return edit;
}

void SetControlValue(QWidget *control, const QVariant &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(value.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentText(value.toString());
    } else if (auto *date = qobject_cast<QDateEdit *>(control)) {
        const QDateTime dateTime = DateTimeOf(value);
        date->setDate(dateTime.isValid() ? dateTime.date() : NoDate);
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
    if (auto *date = qobject_cast<const QDateEdit *>(control)) {
        if (date->date() <= NoDate)
            return QVariant(QMetaType::fromType<QDateTime>());
        return QDateTime(date->date(), QTime(0, 0));
    }
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}
