#include "media-messages/TextEditForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TTextEditFrm::TTextEditFrm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("编辑窗"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(420, 300);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请编辑以下内容"), this);
    layout->addWidget(Label1);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(RichEdit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("确定(O)"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}
