/*
 * Asks for the caption, size, width and border of a table and hands them to an editor. Request()
 * packs the fields into command values and reads them back, so the dialog applies the same limits
 * as TableRequestFrom. OK closes the dialog only if that yields a table; otherwise a message
 * appears and the focus moves to a count to correct.
 */
#include "email/InsTabSetFrm.h"

#include "core/DigitKeyEventFilter.h"
#include "core/MessageBoxes.h"
#include "email/FormDialogLayout.h"
#include "email/KSEditX.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The width box takes "%" besides what the digit filter lets through.
class WidthKeyFilter : public DigitKeyEventFilter
{
public:
    using DigitKeyEventFilter::DigitKeyEventFilter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Has to come before the digit filter gets the key; returning false passes it on to the
        // box.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("%"))
            return false;
        return DigitKeyEventFilter::eventFilter(watched, event);
    }
};

} // namespace

TInsTabSetFrm::TInsTabSetFrm(QWidget *owner)
    : QDialog(owner), Edit1(new QLineEdit(QString(), this)), Edit2(new QLineEdit(QStringLiteral("3"), this)),
      Edit3(new QLineEdit(QStringLiteral("3"), this)), Edit4(new QLineEdit(QStringLiteral("75%"), this)),
      Edit5(new QLineEdit(QStringLiteral("1"), this)), Button1(new QPushButton(QStringLiteral("确定(&O)"), this)),
      Button2(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setWindowTitle(QStringLiteral("插入表格"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("表格标题："), Edit1);
    form->addRow(QStringLiteral("表格行数："), Edit2);
    form->addRow(QStringLiteral("表格列数："), Edit3);
    form->addRow(QStringLiteral("表格宽度："), Edit4);
    form->addRow(QStringLiteral("边框宽度："), Edit5);
    for (QLineEdit *edit : {Edit2, Edit3, Edit5})
        DigitKeyEventFilter::InstallOn(edit);
    // The box owns the filter, so both go together.
    Edit4->installEventFilter(new WidthKeyFilter(Edit4));
    LayOutFormDialog(*this, form, Button1, Button2);
    // Not connected to accept directly, so that refused input leaves the dialog open.
    connect(Button1, &QPushButton::clicked, this, &TInsTabSetFrm::Button1Click);
}

std::optional<HtmlDocument::TableRequest> TInsTabSetFrm::Request() const
{
    // Padding and spacing have no field and keep their default of 1. An empty or overlong count
    // converts to 0, which the check at the end refuses.
    HtmlDocument::TableRequest request;
    request.rows = Edit2->text().toInt();
    request.columns = Edit3->text().toInt();
    request.width = Edit4->text();
    request.border = Edit5->text().toInt();
    request.caption = Edit1->text();
    return HtmlDocument::TableRequestFrom(HtmlDocument::TableCommandValues(request));
}

void TInsTabSetFrm::Button1Click()
{
    if (Request()) {
        accept();
        return;
    }
    // Digits only: a count too long for a number is too large, not missing.
    const auto count = [](const QLineEdit *edit) {
        const QString text = edit->text().trimmed();
        // Nine digits always fit. "12345678901" has eleven and becomes 2^40, beyond every limit,
        // so it gets the message for too large a table although Request() read it as 0.
        return text.size() > 9 ? qint64(1) << 40 : text.toLongLong();
    };
    const qint64 rows = count(Edit2);
    const qint64 columns = count(Edit3);
    if (rows < 1 || columns < 1) {
        ShowMessage(this, CountRequiredText);
        (rows < 1 ? Edit2 : Edit3)->setFocus();
        return;
    }
    // The focus goes to the rows if they exceed their own limit or if only the cell count is too
    // high: 500 by 50 makes 25000 cells and lands on Edit2. With 10 rows and 200 columns it lands
    // on Edit3.
    ShowMessage(this, TooLargeText);
    (rows > HtmlDocument::MaxTableRows || columns <= HtmlDocument::MaxTableColumns ? Edit2 : Edit3)->setFocus();
}

void TInsTabSetFrm::InsertInto(TKSEditX &editor)
{
    TInsTabSetFrm dialog(&editor);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The closed dialog still holds its fields, so the request is simply built again.
    if (const auto request = dialog.Request())
        editor.ExecCommand(TKSEditX::InsertTable, 0, HtmlDocument::TableCommandValues(*request));
}
