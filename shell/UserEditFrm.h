#pragma once
// "用户信息": the editor of one user: id, name, password and rights; the other users whose
// records of each data type he may see; his telephone line. It stores the user itself on
// "保存(&O)"; cancelling leaves the stored row as it was.

#include "shell/UserRecord.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class UserStore;

class TUserEditFrm : public QDialog
{
    Q_OBJECT
public:
    // user: the stored row, or for a new user the values it starts with. otherUserIds: the
    // users that may be opened to him (his own id is left out here).
    TUserEditFrm(UserStore &store, UserRecord user, bool isNewUser, const QStringList &otherUserIds,
                 QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *Edit1; // 用户名
    QLineEdit *Edit2; // 用户姓名
    QLineEdit *Edit3; // 密码
    QCheckBox *RightBoxes[UserRightCount];
    QButtonGroup *RadioGroup1;
    QListWidget *CheckListBox1;
    QComboBox *DBLookupComboBox1;
    QPushButton *Button1; // 保存(&O)
    QPushButton *Button2; // 取消(&C)
    QPushButton *Button3; // 设置为空线路

    void Button1Click();
    void Button3Click();
    void RadioGroup1Click();
    void N1Click(); // 全选
    void N2Click(); // 全不选

    // The record as the editor holds it now.
    const UserRecord &Record() const { return user_; }
    // Message boxes; tests replace it.
    std::function<void(const QString &)> Tell;

private:
    QWidget *BuildBasicsPage();
    QWidget *BuildVisibilityPage();
    QWidget *BuildLinePage();
    void LoadLines();
    void FitLineColumns();
    void WriteVisibility();
    void Refuse(const UserFieldCheck &check);

    UserStore &store_;
    UserRecord user_;
    const bool isNewUser_;
    const QStringList otherUserIds_;
};
