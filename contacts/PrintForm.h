#pragma once
// The print dialog of the contact list ("打印联系人"): "打印客户资料" lays out the report of the
// list's contacts and shows it in the print preview, from which it prints to paper or PDF.

#include <QDialog>

#include <functional>

class QPushButton;
class QTextDocument;

class TPrintForm : public QDialog
{
    Q_OBJECT
public:
    // layOut fills the document with the report; it throws SqlError when the contacts cannot
    // be read.
    TPrintForm(QWidget *owner, std::function<void(QTextDocument &)> layOut);

    void Button5Click();

    QPushButton *Button5 = nullptr;
    QPushButton *CloseButton = nullptr;
    // Runs the preview on the laid-out document; the preview dialog by default (tests replace it).
    std::function<void(QTextDocument &)> Preview;

private:
    std::function<void(QTextDocument &)> layOut_;
};
