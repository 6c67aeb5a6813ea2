/*
 * Moves values between records and edit boxes as text, whatever the class of the box, and builds
 * the boxes, the customer card and the product chooser. The boxes are filled with
 * SetEditorValueText, their texts noted with ShownEditorTexts::Take, and on storing
 * TakeEditedValue converts only what differs from the noted text. A value the user left alone thus
 * stays as it was read, even where its box shows less of it, such as a date without its time.
 */
#include "records/RecordEditors.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "records/ProductStore.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>

namespace {

// Stands for "no date", because a QDateEdit cannot be without one. It is also the boxes' minimum,
// so 1900-01-01 itself cannot be entered as a real date.
const QDate EmptyDate(1900, 1, 1);

// Turns the calendar of an empty date box to today's month whenever it opens.
class EmptyDateCalendarPage : public QObject
{
public:
    // As a child of the date box the filter is deleted together with it, so date_ stays valid.
    EmptyDateCalendarPage(QDateEdit *date) : QObject(date), date_(date) {}

protected:
    // Without this the calendar of an empty box would open at January 1900. Only the page shown
    // changes, not the date, and the result false lets the calendar handle the event as usual.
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
    // Direct children only, so radio buttons inside nested widgets do not count as choices of this
    // group.
    return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Null columns stay in the map as null values. Of two columns with the same name the later one
// wins.
QVariantMap RecordValues(const QSqlRecord &record)
{
    QVariantMap values;
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i), record.value(i));
    return values;
}

// Dates with a time become text, other types pass unchanged; a null QVariant that empties a field
// therefore stays null.
QVariant RecordTextValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? QVariant(CommonFormats::DateTimeText(value.toDateTime())) : value;
}

// The empty date, a group without a checked button and a widget of any other class all give an
// empty text.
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

// The counterpart of EditorValueText. A combo box that is not editable takes only a text found
// among its entries; another text leaves its selection as it was.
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
        // Only the date part is kept. An empty or unreadable text and any date up to 1900-01-01
        // show as the empty date.
        date->setDate(dateTime.isValid() && dateTime.date() > EmptyDate ? dateTime.date() : EmptyDate);
    } else if (auto *group = qobject_cast<QGroupBox *>(editor)) {
        const QList<QRadioButton *> buttons = ChoiceButtons(group);
        // The buttons of NewChoiceGroup share one QButtonGroup, so the first button's group speaks
        // for all.
        QButtonGroup *exclusive = buttons.isEmpty() ? nullptr : buttons.first()->group();
        // An exclusive group cannot uncheck its last button by itself.
        if (exclusive)
            exclusive->setExclusive(false);
        // A text that matches no button leaves them all unchecked, which reads back as empty.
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
    // Qt shows this text in place of the minimum date. It has to be a blank, since an empty text
    // would switch the feature off and show 1900-01-01.
    date->setSpecialValueText(QStringLiteral(" "));
    date->setDate(EmptyDate);
    // calendarWidget gives null until the calendar pop-up is switched on, so this must come after
    // setCalendarPopup.
    date->calendarWidget()->installEventFilter(new EmptyDateCalendarPage(date));
    return date;
}

// The button's text is also the value EditorValueText returns, so changing a choice's wording
// changes what is stored. columns must be at least 1.
QGroupBox *NewChoiceGroup(const QString &caption, const QStringList &choices, int columns, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    auto *layout = new QGridLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i), group);
        buttons->addButton(button);
        // Fills row by row: with 3 columns the fifth choice (i = 4) goes to row 1, column 1.
        layout->addWidget(button, int(i / columns), int(i % columns));
    }
    return group;
}

// QPlainTextEdit has no length limit of its own, so the text is cut after each change: with a
// limit of 5, "abcdefg" becomes "abcde".
void LimitPlainText(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // setPlainText would signal textChanged again and re-enter this handler.
        const QSignalBlocker blocker(memo);
        memo->setPlainText(text.left(maxLength));
        // setPlainText puts the cursor at the start, where further typing would land in front of
        // the text.
        memo->moveCursor(QTextCursor::End);
    });
}

QComboBox *NewChoiceBox(const QString &choices, bool editable, int maxLength, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(editable);
    // Splitting an empty text would give one empty entry.
    if (!choices.isEmpty())
        box->addItems(choices.split(u'|'));
    // Adding entries selects the first one by itself; the box should start without a choice.
    box->setCurrentIndex(-1);
    // Only an editable box has a line edit to limit.
    if (box->lineEdit() && maxLength > 0)
        box->lineEdit()->setMaxLength(maxLength);
    return box;
}

// With row given, the edit moves into a new widget beside its unit label: the caller lays out *row
// but goes on reading and writing the returned edit.
QLineEdit *NewMoneyEdit(QWidget *parent, QWidget **row)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(10);
    edit->setAlignment(Qt::AlignRight);
    // Keeps out letters and signs but not a second point: "1.2.3" can be typed and is refused
    // later by ProductFieldValue.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    if (row) {
        *row = new QWidget(parent);
        auto *rowLayout = new QHBoxLayout(*row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(edit, 1);
        rowLayout->addWidget(new QLabel(QStringLiteral("元"), *row));
    }
    return edit;
}

// True means the record is up to date, whether the field was unchanged or newly converted. On
// false the record keeps its old value and refusal holds the message: "1.2.3" in a money field
// gives the caption followed by the reason.
bool TakeEditedValue(QVariantMap &record, const ShownEditorTexts &shown, const ProductField &field,
                     const QWidget *editor, QString &refusal)
{
    if (!shown.Changed(field.name, editor))
        return true;
    const std::optional<QVariant> value = ProductFieldValue(field, EditorValueText(editor));
    if (!value) {
        refusal = field.caption + QStringLiteral(" 输入的内容无效");
        return false;
    }
    record.insert(field.name, RecordTextValue(*value));
    return true;
}

// To be called once the boxes are filled; earlier texts are forgotten.
void ShownEditorTexts::Take(const QHash<QString, QWidget *> &editors)
{
    texts_.clear();
    for (auto it = editors.cbegin(); it != editors.cend(); ++it)
        texts_.insert(it.key(), EditorValueText(it.value()));
}

bool ShownEditorTexts::Changed(const QString &name, const QWidget *editor) const
{
    const auto shown = texts_.constFind(name);
    // A name never taken counts as changed, so its text is converted rather than skipped.
    return shown == texts_.cend() || *shown != EditorValueText(editor);
}

QPushButton *AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions,
                             QHash<QString, QLabel *> &labels)
{
    QWidget *holder = form.parentWidget();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        auto *value = new QLabel(holder);
        // Plain text shows a value with angle brackets as stored instead of reading it as markup.
        value->setTextFormat(Qt::PlainText);
        labels.insert(columns.at(i), value);
        // The captions may be fewer than the columns; the missing ones stay blank.
        form.addRow(captions.value(i), value);
    }
    auto *pick = new QPushButton(QStringLiteral("选择客户"), holder);
    form.addRow(QString(), pick);
    return pick;
}

void ShowCustomerCard(TCommon &common, qint64 linkManId, const QHash<QString, QLabel *> &labels)
{
    // Cleared before the query, so a contact that is not found leaves an empty card and not the
    // previous customer's data.
    for (QLabel *label : labels)
        label->clear();
    // A hash has no fixed order, so the same list must serve both the select and the reading by
    // position below. It must not be empty, or the select would name no column.
    const QStringList columns = labels.keys();
    // The columns are the card's own names, never a user's text.
    QSqlQuery query = common.ExecSql(
        QStringLiteral("select %1 from addrbook where 编号=?").arg(columns.join(u',')), {linkManId});
    if (!query.next())
        return;
    for (qsizetype i = 0; i < columns.size(); ++i)
        labels.value(columns.at(i))->setText(query.value(int(i)).toString());
}

ProductChooser::ProductChooser(const QStringList &shownColumns, QWidget *parent)
    : Box(new QComboBox(parent)), shownColumns_(shownColumns)
{
    // The first entry stands for no product and carries the id 0.
    Box->addItem(QString(), QVariantList{0});
    for (qsizetype i = 0; i < shownColumns.size(); ++i) {
        Labels << new QLabel(parent);
        Labels.last()->setTextFormat(Qt::PlainText);
    }
    // The handler keeps copies of the pointers, so it does not depend on the chooser object
    // itself. The labels must all exist before this line, as later ones would be missing from its
    // copy.
    QObject::connect(Box, &QComboBox::currentIndexChanged, Box, [box = Box, labels = Labels] {
        const QVariantList product = box->currentData().toList();
        // Element 0 of an entry's data is the product's ID, so label i shows element i + 1.
        for (qsizetype i = 0; i < labels.size(); ++i)
            labels.at(i)->setText(product.value(i + 1).toString());
    });
}

// Adds to the entries already there, so it should run once for a box, and before Show.
void ProductChooser::Load(TCommon &common)
{
    const QStringList columns = QStringList{QStringLiteral("ID"), QStringLiteral("PdName")} + shownColumns_;
    QSqlQuery products = common.ExecSql(QStringLiteral("select %1 from Produce order by ID").arg(columns.join(u',')));
    while (products.next()) {
        QVariantList data{products.value(0)};
        // The query's first two columns are ID and name: shown column 0 is query column 2 and
        // lands at position 1 of the data, behind the ID.
        for (qsizetype i = 0; i < shownColumns_.size(); ++i)
            data << products.value(int(i) + 2);
        Box->addItem(products.value(1).toString(), data);
    }
}

// A product that is no longer in the list falls back to the blank entry. That position is
// remembered too, so Unchanged stays true until the user picks something and the caller can tell
// this from a deliberate clearing.
void ProductChooser::Show(qint64 productId)
{
    int index = 0;
    for (int i = 1; i < Box->count(); ++i) {
        if (Box->itemData(i).toList().value(0).toLongLong() == productId)
            index = i;
    }
    Box->setCurrentIndex(index);
    shown_ = index;
}

bool ProductChooser::Unchanged() const
{
    return Box->currentIndex() == shown_;
}

// Makes the current entry the one Unchanged compares with.
void ProductChooser::TakeShown()
{
    shown_ = Box->currentIndex();
}

// The blank entry gives null instead of 0, so no reference to a product 0 is stored.
QVariant ProductChooser::Chosen() const
{
    const qint64 product = Box->currentData().toList().value(0).toLongLong();
    return product ? QVariant(product) : QVariant();
}

QLabel *NewTitleLabel(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont font = title->font();
    // Sized from the label's own font, so the title follows the application's: 9 points become 15.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    return title;
}
