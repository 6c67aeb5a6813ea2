/*
 * Asks through four radio buttons which number field to use and returns it as a number from 1 to
 * 4. ChoosePhoneField runs the dialog and converts its zero-based index.
 */
#include "messaging/SelectPhoneTypeForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectPhoneTypeForm::TSelectPhoneTypeForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("选择发送号码"));
    auto *layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(QStringLiteral("请选择您要发送联系人的哪个号码"), this);
    auto *group = new QVBoxLayout(RadioGroup1);
    items_ = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("移动电话1"), QStringLiteral("移动电话2"), QStringLiteral("固定电话1"),
                               QStringLiteral("固定电话2")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions.at(i), RadioGroup1);
        // The position becomes the button's id, 0 to 3, which ItemIndex reads back through
        // checkedId.
        items_->addButton(item, i);
        group->addWidget(item);
    }
    SetItemIndex(0);
    layout->addWidget(RadioGroup1);
    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setDefault(true);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

int TSelectPhoneTypeForm::ItemIndex() const
{
    return items_->checkedId();
}

void TSelectPhoneTypeForm::SetItemIndex(int index)
{
    // The index must be 0 to 3, because button() returns null for an unknown id.
    items_->button(index)->setChecked(true);
}

int ChoosePhoneField(QWidget *owner)
{
    TSelectPhoneTypeForm form(owner);
    form.exec();
    // The result of exec is not consulted: closing the dialog untouched gives 0 + 1 = 1.
    return form.ItemIndex() + 1;
}
