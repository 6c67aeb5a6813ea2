#pragma once
// The user-defined column manager ("联系人自定义字段管理") and its add dialog ("增加字段"). Adding and
// dropping is the administrator's; a drop is asked first and done in the database before the
// list and the contact grid change.

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;

class TAddFieldFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddFieldFrm(QWidget *owner);
    void Button1Click();
    // "Text", "DateTime" or "Bool" for 文本, 日期 and 布尔.
    QString TypeWord() const;

    QLineEdit *Edit1 = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
};

class TCustomFieldForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomFieldForm(QWidget *owner);

    // Adds the column to both tables and to the contact list; 1 when it was added, else 0 (the
    // reason shown).
    int AddCustomField(const QString &name, const QString &typeWord);

    void FormCreate();
    void Button2Click();
    void Button3Click();

    QListWidget *ListBox1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    // The shared contact list shows the columns as they are now.
    void RefreshContactList(const QString &droppedColumn);
};
