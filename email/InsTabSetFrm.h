#pragma once
// "插入表格": the five fields of a table that either HTML editor inserts at its caret.

#include "email/HtmlDocument.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TKSEditX;

class TInsTabSetFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TInsTabSetFrm(QWidget *owner);

    // The table of the fields; nothing while a count is empty or 0.
    std::optional<HtmlDocument::TableRequest> Request() const;
    // The editor's "接入表格": the dialog, then the table at the editor's caret after OK.
    static void InsertInto(TKSEditX &editor);

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    QPushButton *Button1;
    QPushButton *Button2;

    static inline const QString CountRequiredText = QStringLiteral("表格的行数和列数至少为1，请重新输入");
    static inline const QString TooLargeText =
        QStringLiteral("表格最多%1行、%2列，共不超过%3个单元格，请重新输入")
            .arg(HtmlDocument::MaxTableRows)
            .arg(HtmlDocument::MaxTableColumns)
            .arg(HtmlDocument::MaxTableCells);

private:
    void Button1Click();
};
