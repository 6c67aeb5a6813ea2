#include "core/InputBoxForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TInputBoxForm::TInputBoxForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Label1(new QLabel(this)), Edit1(new QLineEdit(this)), Button1(new QPushButton(QStringLiteral("确定(&O)"), this)),
      Button2(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setWindowTitle(QStringLiteral("输入框"));
    setFixedSize(272, 116);
    Label1->setGeometry(8, 8, 241, 25);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Edit1->setGeometry(8, 40, 249, 21);
    Button1->setGeometry(96, 80, 75, 25);
    Button2->setGeometry(182, 80, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString InputText(const QString &caption, const QString &prompt, const QString &initial)
{
    TInputBoxForm form;
    form.setWindowTitle(caption);
    form.Label1->setText(prompt);
    form.Edit1->setText(initial);
    return form.exec() == QDialog::Accepted ? form.Edit1->text() : QString();
}
