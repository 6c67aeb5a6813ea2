/*
 * Builds the row and hands both buttons back through the references; the caller puts the row into
 * a layout.
 */
#include "core/DialogButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *DialogButtonRow(QWidget *parent, QPushButton *&confirm, const QString &confirmCaption,
                             QPushButton *&cancel, const QString &cancelCaption)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    confirm = new QPushButton(confirmCaption, parent);
    cancel = new QPushButton(cancelCaption, parent);
    confirm->setDefault(true);
    // Otherwise Cancel would become the default while focused, and Enter would press it.
    cancel->setAutoDefault(false);
    row->addWidget(confirm);
    row->addWidget(cancel);
    return row;
}
