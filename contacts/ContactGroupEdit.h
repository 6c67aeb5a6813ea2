#pragma once
// The group dialog "分组设置": the group's name, its parent group and the contact columns the list
// shows while the group is selected. The caller writes the group; the dialog only checks.

#include "contacts/ContactGroups.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TGroupEdit : public QDialog
{
    Q_OBJECT

public:
    // fieldLabels: the labels of the contact list's visible fields, in field order.
    TGroupEdit(QWidget *owner, const QString &fieldList, const QStringList &fieldLabels);

    // The group's field list as comma text: given, then replaced by a successful OK.
    QString FieldList;

    // Replaces the parent list (the default lists what the user may choose as parent).
    void SetParentGroups(const ContactGroupList &groups);
    const ContactGroupList &ParentGroups() const { return groups_; }
    // Makes the group the chosen parent.
    void SelectParent(int id);
    // The chosen parent's key; 0 for none.
    int ParentId() const;

    QLineEdit *Edit1 = nullptr;
    QComboBox *dxDBLookupTreeView1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;

    void FormCreate(const QStringList &fieldLabels);
    void Button1Click();
    void Button3Click();
    void Button4Click();

protected:
    // The refusal box; tests replace it.
    virtual void Refuse(const QString &text);

private:
    void TickAll(bool ticked);

    ContactGroupList groups_;
};
