#pragma once
// "公告设置": the administrator writes the bulletin of each user (userInfo.Content), one user at
// a time in the memo, or one text to every marked user at once.

#include "core/CommonDataSet.h"
#include "shell/BulletinStore.h"

#include <QDialog>

#include <functional>

class GridColumnsModel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TCommon;

class TBoradCastSetFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TBoradCastSetFrm(TCommon &common, QWidget *parent = nullptr);

    QTableView *DBGridEh1;
    QPlainTextEdit *DBMemo1;
    QPushButton *Button3; // 给选定用户发布公告
    QPushButton *Button2; // 关闭(&C)

    void Button3Click();
    void DBGridEh1CellClick(const QModelIndex &index);
    void N1Click(); // 全选
    void N2Click(); // 全不选
    void N3Click(); // 反选

    SqlDataSet &Users() { return users_; }
    GridColumnsModel *Columns() const { return columns_; }

    // Message boxes; tests replace it.
    std::function<void(const QString &)> Tell;

    void done(int result) override;

private:
    // Runs a change of the marks and reads the users again on the same row.
    void ChangeMarks(const std::function<void()> &change);
    void Reopen();
    // Stores the memo into the bulletin of the user it shows, when it was edited.
    bool StorePendingBulletin();
    void ShowCurrentBulletin();

    BulletinStore store_;
    TCommon &common_;
    SqlDataSet users_;
    GridColumnsModel *columns_ = nullptr;
    // The user whose bulletin the memo holds, and whether it was edited since it was shown.
    QString memoUserId_;
    bool memoEdited_ = false;
};
