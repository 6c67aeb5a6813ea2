#pragma once
// "登录密码修改": the logged-in user changes his own password.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TCommon;

class TPasswordChangeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPasswordChangeForm(TCommon &common, QWidget *parent = nullptr);

    QLineEdit *Edit1; // 原密码
    QLineEdit *Edit2; // 新密码
    QLineEdit *Edit3; // 确认密码
    QPushButton *Button1; // 修 改
    QPushButton *Button2; // 取 消

    void Button1Click();

    // Message boxes; tests replace it.
    std::function<void(const QString &)> Tell;

private:
    TCommon &common_;
};
