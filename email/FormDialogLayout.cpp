/*
 * Stacks the caller's form above a row of buttons. Accepting is left to the caller, who can check
 * the fields before closing the dialog.
 */
#include "email/FormDialogLayout.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

void LayOutFormDialog(QDialog &dialog, QFormLayout *form, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    // Added first, the stretch takes the spare width and pushes the buttons right.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}
