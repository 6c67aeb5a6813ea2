#pragma once
// The two dialogs over the contact grid's columns: the Excel export with its column templates
// ("导出字段设置") and the column settings ("列表字段显示设置": which columns show, in which order).
// Both hold a check list of column titles; the rules are ExportTemplates'.

#include "contacts/ExportTemplates.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;
class ContactListModel;

// The titles the dialogs offer: the visible fields of the list, leaving out the mark, keys and
// owner.
QStringList ColumnChoiceTitles(const ContactListModel &contacts);

class TExportFieldSetFrm : public QDialog
{
    Q_OBJECT
public:
    TExportFieldSetFrm(QWidget *owner, ContactListModel &contacts, QTableView &grid, const QString &iniFile);

    void ComboBox1Change();
    void Button4Click();
    void Button3Click();
    void Button5Click();
    // Writes the ticked columns, in the list's order, of every row the list holds.
    QString ExportTo(const QString &path);

    QComboBox *ComboBox1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *Button5 = nullptr;
    std::function<QString()> ChooseFile;
    std::function<QString()> AskTemplateName;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &question)> AskYesNo;

private:
    ContactListModel &contacts_;
    QTableView &grid_;
    ExportTemplates templates_;
};

class TFieldSetForm : public QDialog
{
    Q_OBJECT
public:
    TFieldSetForm(QWidget *owner, ContactListModel &contacts, QTableView &grid);

    void FormCreate();
    void Button7Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button5Click();

    QListWidget *CheckListBox1 = nullptr;

private:
    void Move(int by);

    ContactListModel &contacts_;
    QTableView &grid_;
};
