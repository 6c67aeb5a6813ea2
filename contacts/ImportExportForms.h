#pragma once
// The contact import ("地址簿导入": a CSV file, or a vCard file in place of Outlook's contacts)
// and the CSV export ("地址簿导出"): each a group tree to choose the group from, and the run
// with the progress window. The work itself is ContactImport's and ExportContactsCsv's.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TProgressForm;

// The group tree of the import and the export dialogs: the main window's tree, root first.
class ContactGroupPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ContactGroupPicker(QWidget *parent);
    // Reads the groups anew and selects the root; the error text, empty on success.
    QString Fill();
    // The chosen group; 0 for none.
    int GroupId() const;
    // The group and its sub-groups ("7,12,15"); empty for the root (every group) and for none.
    QString GroupIds() const;

    QTreeWidget *Tree = nullptr;
};

class TImportForm : public QDialog
{
    Q_OBJECT
public:
    enum Kind { VCard = 1, Csv = 2 };
    TImportForm(QWidget *owner, Kind kind);

    void Button1Click();
    void Button2Click();
    // The import of the file into the chosen group, with the progress window and the outcome box.
    void ImportFile(const QString &path);

    QLabel *Label1 = nullptr;
    ContactGroupPicker *dxTreeViewEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    // Asks for the file; the standard open dialog unless replaced (tests).
    std::function<QString()> ChooseFile;
    // Asks whether the file's unknown headers become columns (administrator only).
    std::function<bool(const QStringList &headers)> AskNewColumns;

private:
    Kind kind_;
};

class TExportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExportForm(QWidget *owner);

    void Button2Click();
    void ExportToCsv(const QString &path);

    QLabel *Label1 = nullptr;
    ContactGroupPicker *dxTreeViewEdit1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    std::function<QString()> ChooseFile;
};

// A progress window's step: the text, the bar, the window kept alive; false once cancelled.
bool ShowProgress(TProgressForm &progress, const QString &text, int position, int total);
