#pragma once
// "选择发送号码": which of a contact's four number fields a send goes to.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TSelectPhoneTypeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectPhoneTypeForm(QWidget *owner);

    QGroupBox *RadioGroup1;
    QPushButton *Button1;
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QButtonGroup *items_;
};

// Shows the dialog and returns the chosen field, 1 移动电话1 .. 4 固定电话2, whatever closed it.
int ChoosePhoneField(QWidget *owner);
