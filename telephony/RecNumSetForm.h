#pragma once
// "录音号码设置": the numbers whose calls the CTI servers do not record (CallNoRec). Changes are
// stored when the dialog closes; a deleted row goes at once.

#include <QDialog>

class QPushButton;
class QSqlTableModel;
class QTableView;
class TCommon;

class TRecNumSetFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TRecNumSetFrm(TCommon &common, QWidget *parent = nullptr);

    QTableView *DBGridEh1;
    QSqlTableModel *Numbers() const { return numbers_; }

    void Button1Click(); // 增加(&A)
    void Button2Click(); // 删除
    // Stores the pending changes; false (and the reason told) when they could not be stored.
    bool FormClose();

    void done(int result) override;

protected:
    virtual void Inform(const QString &text);

private:
    bool Store();
    // Reads every number, so the select does not stay open.
    void ReadToEnd();

    TCommon &common_;
    QSqlTableModel *numbers_;
};
