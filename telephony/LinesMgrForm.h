#pragma once
// "电话线路管理": the telephone number and caller-ID format of every line. OK stores the
// changes, has the CTI server reload its lines and logs in again.

#include <QDialog>

class CtiClient;
class LinesTableModel;
class QPushButton;
class QTableView;
class TCommon;

class TLinesMgrFrm : public QDialog
{
    Q_OBJECT
public:
    TLinesMgrFrm(TCommon &common, CtiClient &client, QWidget *parent = nullptr);

    QTableView *DBGridEh1;
    QPushButton *Button2; // 确定(&O)
    LinesTableModel &Lines() const { return *lines_; }

    void Button2Click();

protected:
    virtual void Inform(const QString &text);

private:
    CtiClient &client_;
    LinesTableModel *lines_;
};
