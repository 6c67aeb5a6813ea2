#pragma once
// "编辑窗": a caption band and a text editor with OK and Cancel, for a text that a caller edits
// in a larger box than its own (an MMS frame's text).

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TTextEditFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TTextEditFrm(QWidget *owner);

    QLabel *Label1 = nullptr; // "请编辑以下内容"
    QTextEdit *RichEdit1 = nullptr;
    QPushButton *Button1 = nullptr; // 确定(O)
    QPushButton *Button2 = nullptr; // 取消(&C)
};
