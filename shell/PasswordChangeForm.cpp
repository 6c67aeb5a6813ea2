/*
 * Lays out three masked password fields and hands their texts to ChangeOwnPassword, which checks
 * and stores them. The outcome it returns picks the message and decides whether the dialog closes
 * or stays open for another try. Messages go through Tell, which the constructor sets.
 */
#include "shell/PasswordChangeForm.h"

#include "core/MessageBoxes.h"
#include "core/DialogButtonRow.h"
#include "messaging/HandlerErrors.h"
#include "shell/PasswordChange.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordChangeForm::TPasswordChangeForm(TCommon &common, QWidget *parent) : QDialog(parent), common_(common)
{
    setWindowTitle(QStringLiteral("登录密码修改"));
    Tell = [this](const QString &text) { ShowMessage(this, text); };
    auto *fields = new QFormLayout;
    // Addresses of the members, so the loop can create each field and store it; the order must
    // match captions.
    QLineEdit **const edits[] = {&Edit1, &Edit2, &Edit3};
    const char *const captions[] = {"原密码：", "新密码：", "确认密码："};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setEchoMode(QLineEdit::Password);
        fields->addRow(QString::fromUtf8(captions[i]), *edits[i]);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(DialogButtonRow(this, Button1, QStringLiteral("修 改"), Button2, QStringLiteral("取 消")));
    connect(Button1, &QPushButton::clicked, this, &TPasswordChangeForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordChangeForm::Button1Click()
{
    // Set by the lambda and read only when Run returns true; otherwise the dialog stays open.
    PasswordChangeOutcome outcome = PasswordChangeOutcome::Changed;
    if (!HandlerError::Run(Tell, HandlerError::SaveFailed, [this, &outcome] {
            outcome = ChangeOwnPassword(common_, Edit1->text(), Edit2->text(), Edit3->text());
        }))
        return;
    if (outcome == PasswordChangeOutcome::Changed) {
        accept();
        Tell(PasswordChangeText(outcome));
        return;
    }
    // A mismatch and an empty password both put the focus in Edit2.
    Tell(PasswordChangeText(outcome));
    (outcome == PasswordChangeOutcome::WrongOldPassword ? Edit1 : Edit2)->setFocus();
}
