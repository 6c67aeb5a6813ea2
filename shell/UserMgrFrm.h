#pragma once
// "用户管理": the administrator's list of users with add, edit and delete. Closing it refreshes
// the shared user list, so pickers and names elsewhere see the changes.

#include "shell/UserStore.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QStandardItemModel;
class QTableView;
class TCommon;
class TUserEditFrm;

class TUserMgrFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserMgrFrm(TCommon &common, QWidget *parent = nullptr);

    QTableView *DBGridEh1;
    QPushButton *Button1; // 增加用户
    QPushButton *Button3; // 编辑用户
    QPushButton *Button2; // 删除用户
    QPushButton *Button4; // 关闭

    void Button1Click();
    void Button3Click();
    void Button2Click();
    // Reads the users again and puts the row of the id current (the first row when absent).
    void LoadUsers(const QString &currentUserId = QString());
    // The user id of the current row; empty for none.
    QString CurrentUserId() const;

    // Message and question boxes and the editor's modal run (true after a save); tests replace them.
    std::function<void(const QString &)> Tell;
    std::function<bool(const QString &)> Ask;
    std::function<bool(TUserEditFrm &)> RunEditor;

    void done(int result) override;

private:
    void Edit(UserRecord user, bool isNewUser);

    TCommon &common_;
    UserStore store_;
    QStandardItemModel *model_;
};
