#pragma once
// The number class manager ("号码分类管理"): the prefix rows of NumTypeDef in a read-only grid,
// the prefix and class boxes of the current row, and the command that classifies the user's
// contacts anew ("对地址簿号码类型整理").

#include "contacts/NumberPrefixes.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TNumTypeMgn : public QDialog
{
    Q_OBJECT
public:
    explicit TNumTypeMgn(QWidget *owner);

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    QTableWidget *DBGridEh1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;

private:
    void ShowRows(int current);
    void ShowCurrent();
    // Writes the current row when it was changed; false (with the message) when it may not be.
    bool PostPending();
    void CurrentRowChanged(int row, int previous);
    void Edited();
    QString ClassName(int classId) const;
    void Inform(const QString &text);

    NumberPrefixTable table_;
    QList<NumberPrefixRow> rows_;
    QList<NumberClassRow> classes_;
    // The row's entry while it holds a change not written yet.
    bool pending_ = false;
    bool showing_ = false;
};
