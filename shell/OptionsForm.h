#pragma once
// The settings dialog "系统设置" over save.dat: binds an OptionsModel to its pages and hands
// what must take effect at once to the running program through an OptionsService.

#include "shell/OptionsModel.h"

#include <QDialog>

class OptionsService;
class TAccountPage;
class TCommon;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    // Reads save.dat from the data folder; with common, the user's service accounts too.
    TOptionsForm(OptionsService &service, TCommon *common, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QListWidget *ListBox1;
    QLineEdit *Edit1; // server address
    QLineEdit *Edit2; // server port
    QPushButton *Button3; // 增加
    QPushButton *Button6; // 删除
    QPushButton *Button5; // 修改
    QPushButton *Button7; // 设为默认
    QLineEdit *Edit3; // online update address
    QLineEdit *Edit4; // online notice address
    QCheckBox *CheckBox1; // automatic receipt
    QSpinBox *Edit5;      // receive interval
    QCheckBox *CheckBox2; // automatic reply
    QPlainTextEdit *Memo1;
    QLineEdit *Edit6;     // forwarding number
    QPushButton *Button4; // forwarding on or off
    QCheckBox *CheckBox3; // receive sound
    QCheckBox *CheckBox4; // proxy
    QLineEdit *Edit8;     // proxy host
    QLineEdit *Edit7;     // proxy port
    QLineEdit *Edit9;     // proxy user
    QLineEdit *Edit10;    // proxy password
    QLineEdit *Edit11;    // retries
    QCheckBox *CheckBox5; // status reports
    QCheckBox *CheckBox6; // hide the incoming-call window
    QCheckBox *CheckBox7; // hide the dial window
    QLineEdit *Edit13;    // dial prefix
    QLineEdit *Edit14;    // reminder lead in days
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消
    TAccountPage *AccountPage = nullptr;

    // The model as the controls show it now.
    OptionsModel Model() const;

public slots:
    void Button1Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button4Click();
    void ListBox1Click();
    void SetDefaultServer(int index);

private:
    QWidget *NetworkPage();
    QWidget *SmsPage();
    QWidget *ProxyPage();
    QWidget *OtherPage();
    QWidget *PhonePage();
    QWidget *AlertPage();
    void Load(const OptionsModel &model);
    void AddServerItem(const ServerItem &server);
    void ShowTicks(const OptionsModel &model);
    void Memo1Change();
    void Edit5Change();
    void CheckBox4Click();
    bool ForwardingOn() const;

    OptionsService &service_;
    TCommon *common_;
    // The ticks live in the model; the list shows them.
    OptionsModel ticks_;
    bool showingTicks_ = false;
    QList<QWidget *> proxyControls_;
};
