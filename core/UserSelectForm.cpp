/*
 * Lets the user pick one entry from a drop-down list that shows names and carries ids. SelectUser
 * runs the whole path: it builds the form, fills it, sets the earlier choice, shows it modally and
 * reads the id after OK. SetUsers must come before SelectUserId, because the id is looked up in
 * the filled list and a refill clears the choice.
 */
#include "core/UserSelectForm.h"

#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TUserSelectFrm::TUserSelectFrm(QWidget *parent)
    : QDialog(parent), Panel1(new QLabel(this)), Label1(new QLabel(QStringLiteral("用户列表："), this)),
      DBLookupComboboxEh1(new QComboBox(this)), Button1(new QPushButton(QStringLiteral("确定(&O)"), this)),
      Button2(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setWindowTitle(QStringLiteral("用户选择"));
    setFixedSize(336, 135);
    Panel1->setGeometry(0, 0, 336, 33);
    Panel1->setText(QStringLiteral("请选择用户"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setStyleSheet(QStringLiteral("background: rgb(100,153,185); color: white; font-weight: bold;"));
    Label1->setGeometry(32, 52, 64, 17);
    DBLookupComboboxEh1->setGeometry(96, 48, 169, 22);
    Button1->setGeometry(166, 100, 75, 25);
    Button2->setGeometry(250, 100, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TUserSelectFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserSelectFrm::SetUsers(const QList<UserEntry> &users)
{
    DBLookupComboboxEh1->clear();
    // The id goes into the item's data, where findData and currentData read it, so two users with
    // the same name stay apart.
    for (const UserEntry &user : users)
        DBLookupComboboxEh1->addItem(user.userName, user.userId);
    // Qt selects the first item added to an empty box; this takes that back, so nobody is chosen
    // without the user's doing.
    DBLookupComboboxEh1->setCurrentIndex(-1);
}

bool TUserSelectFrm::SelectUserId(const QString &userId)
{
    const int index = DBLookupComboboxEh1->findData(userId);
    // findData gives -1 for an unknown id, which clears an earlier choice.
    DBLookupComboboxEh1->setCurrentIndex(index);
    return index >= 0;
}

QString TUserSelectFrm::ChosenUserId() const
{
    return DBLookupComboboxEh1->currentIndex() < 0 ? QString() : DBLookupComboboxEh1->currentData().toString();
}

void TUserSelectFrm::Button1Click()
{
    // The test is on the shown text, so an entry with an empty name is refused as well.
    if (DBLookupComboboxEh1->currentText().isEmpty()) {
        ShowMessage(this, QStringLiteral("请选择一个用户"));
        return;
    }
    accept();
}

QString SelectUser(const QString &prompt, const QString &userId, const QList<UserEntry> &users)
{
    TUserSelectFrm form;
    form.Panel1->setText(prompt);
    form.SetUsers(users);
    if (!userId.isEmpty())
        form.SelectUserId(userId);
    MainWindowRef::CentreOn(&form);
    return form.exec() == QDialog::Accepted ? form.ChosenUserId() : QString();
}
