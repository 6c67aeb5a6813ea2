/*
 * Button5Click runs the layOut callback on a fresh document under a wait cursor, then hands that
 * document to the replaceable Preview function, which by default opens a modal print preview. When
 * the layout throws SqlError, a message box takes the preview's place.
 */
#include "contacts/PrintForm.h"

#include "core/CommonSqlError.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

namespace {

void ShowPrintPreview(QWidget *owner, QTextDocument &document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, owner);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The preview asks for a repaint whenever its page settings change, and each time the whole
    // document is printed again. Capturing it by reference holds because exec() returns before the
    // caller's document goes away.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter *target) { document.print(target); });
    preview.exec();
}

} // namespace

TPrintForm::TPrintForm(QWidget *owner, std::function<void(QTextDocument &)> layOut)
    : QDialog(owner), layOut_(std::move(layOut))
{
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("打印联系人"));
    auto *row = new QHBoxLayout(this);
    Button5 = new QPushButton(QStringLiteral("打印客户资料"), this);
    CloseButton = new QPushButton(QStringLiteral("关闭(&C)"), this);
    row->addWidget(Button5);
    row->addWidget(CloseButton);
    connect(Button5, &QPushButton::clicked, this, &TPrintForm::Button5Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    Preview = [this](QTextDocument &document) { ShowPrintPreview(this, document); };
}

void TPrintForm::Button5Click()
{
    QTextDocument document;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        layOut_(document);
    } catch (const SqlError &error) {
        // Popped before the message box, which would otherwise be shown under the wait cursor.
        QApplication::restoreOverrideCursor();
        ShowMessage(this, ListMessage::LoadFailed + error.Text());
        return;
    }
    QApplication::restoreOverrideCursor();
    Preview(document);
}
