/*
 * Builds the tabbed settings dialog, fills it from save.dat and stores it again. The constructor
 * creates the pages before Load copies an OptionsModel into their widgets; Button1Click gathers
 * the widgets through Model, writes the accounts and the file, then applies the model to the
 * service. The server list exists twice, as the rows of ListBox1 and in ticks_, which must match
 * row for row, and showingTicks_ tells the form's own changes to the rows from the user's clicks.
 * Choosing a default server and switching the forwarding act on the service at once, without
 * waiting for the confirmation.
 */
#include "shell/OptionsForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/DigitKeyEventFilter.h"
#include "core/IniFileRM.h"
#include "core/MessageBoxes.h"
#include "shell/AccountPage.h"
#include "shell/OptionsService.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These two captions are also the state of the forwarding: ForwardingOn compares the button's text
// with the second. Setting any other text on Button4 would read as switched off.
const QString ForwardOnCaption = QStringLiteral("启用转移");
const QString ForwardOffCaption = QStringLiteral("停止转移");
const QString AddressAndPortText = QStringLiteral("请输入服务器地址和端口");

QString SaveDatPath()
{
    return DataFolder::FilePath(QStringLiteral("save.dat"));
}

// Used for ports, the retry count and the days ahead. Their contents go into the model as text, an
// empty field included.
QLineEdit *DigitEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    DigitKeyEventFilter::InstallOn(edit);
    return edit;
}

// A caption with a field inside it ("每间隔 [5] 分钟接收一次").
QWidget *InlineRow(const QString &before, QWidget *field, const QString &after)
{
    // Created without a parent: the page layout it is added to adopts it, and its own layout takes
    // the field over from the page.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(before));
    layout->addWidget(field);
    layout->addWidget(new QLabel(after));
    layout->addStretch();
    return row;
}

} // namespace

// Without a TCommon there is no account page, and the rest of the form works without it. The pages
// are built with their signals already connected, so the handlers also run while Load fills the
// widgets.
TOptionsForm::TOptionsForm(OptionsService &service, TCommon *common, QWidget *parent)
    : QDialog(parent), service_(service), common_(common)
{
    setWindowTitle(QStringLiteral("系统设置"));
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(NetworkPage(), QStringLiteral("  网络  "));
    PageControl1->addTab(SmsPage(), QStringLiteral("  短信  "));
    PageControl1->addTab(ProxyPage(), QStringLiteral("代理服务器"));
    PageControl1->addTab(OtherPage(), QStringLiteral("其它"));
    PageControl1->addTab(PhonePage(), QStringLiteral("电话"));
    PageControl1->addTab(AlertPage(), QStringLiteral(" 提醒 "));
    if (common_) {
        AccountPage = new TAccountPage(ServiceAccounts::Read(*common_, common_->CurrentUserId));
        PageControl1->addTab(AccountPage, QStringLiteral("帐户"));
    }
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    connect(Button1, &QPushButton::clicked, this, &TOptionsForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Has to come last, since Load writes into widgets of the six pages built above.
    Load(OptionsModel::Read(TIniFileRM(SaveDatPath())));
}

QWidget *TOptionsForm::NetworkPage()
{
    auto *page = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("服务器地址列表"), page);
    ListBox1 = new QListWidget(group);
    Edit1 = new QLineEdit(group);
    Edit2 = DigitEdit(group);
    Button3 = new QPushButton(QStringLiteral("增加(&A)"), group);
    Button6 = new QPushButton(QStringLiteral("删除(&D)"), group);
    Button5 = new QPushButton(QStringLiteral("修改(&M)"), group);
    Button7 = new QPushButton(QStringLiteral("设为默认"), group);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("服务器地址："), Edit1);
    fields->addRow(QStringLiteral("端口："), Edit2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {Button3, Button6, Button5, Button7})
        buttons->addWidget(button);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ListBox1);
    groupLayout->addLayout(fields);
    groupLayout->addLayout(buttons);
    Edit3 = new QLineEdit(page);
    Edit4 = new QLineEdit(page);
    auto *addresses = new QFormLayout;
    addresses->addRow(QStringLiteral("在线升级URL地址："), Edit3);
    addresses->addRow(QStringLiteral("在线通知URL地址："), Edit4);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(addresses);

    connect(Button3, &QPushButton::clicked, this, &TOptionsForm::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TOptionsForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TOptionsForm::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TOptionsForm::Button7Click);
    // Selecting a row by mouse, by keyboard or in code fills the address and port fields through
    // the same handler.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TOptionsForm::ListBox1Click);
    // itemChanged reports changes of text and flags as well as of the box, and those made by code
    // too; showingTicks_ filters out the form's own.
    connect(ListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // A click on an item's box marks that item, and only that one, as the default.
        if (!showingTicks_)
            SetDefaultServer(ListBox1->row(item));
    });
    return page;
}

// Builds the receiving, automatic reply and forwarding controls. The forwarding button has a
// handler of its own that talks to the service, while the other settings here wait for
// Button1Click.
QWidget *TOptionsForm::SmsPage()
{
    auto *page = new QWidget;
    CheckBox1 = new QCheckBox(QStringLiteral("启用短信自动接收"), page);
    Edit5 = new QSpinBox(page);
    Edit5->setRange(OptionsModel::IntervalMinimum, OptionsModel::IntervalMaximum);
    CheckBox2 = new QCheckBox(QStringLiteral("启用自动回复(短信接收到后自动回复一条短信给发送方)"), page);
    Memo1 = new QPlainTextEdit(page);
    auto *forwarding = new QGroupBox(QStringLiteral("短信呼叫转移 "), page);
    auto *hint = new QLabel(QStringLiteral("[客户回复或发送过来的短信自动转发送到指定的手机号码上]"), forwarding);
    hint->setStyleSheet(QStringLiteral("color: #800000"));
    Edit6 = new QLineEdit(forwarding);
    Button4 = new QPushButton(ForwardOnCaption, forwarding);
    auto *forwardRow = new QHBoxLayout;
    forwardRow->addWidget(new QLabel(QStringLiteral("转移到手机号码：")));
    forwardRow->addWidget(Edit6);
    forwardRow->addWidget(Button4);
    auto *forwardLayout = new QVBoxLayout(forwarding);
    forwardLayout->addWidget(hint);
    forwardLayout->addLayout(forwardRow);
    CheckBox3 = new QCheckBox(QStringLiteral("开启短信接收提示音"), page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(CheckBox1);
    layout->addWidget(InlineRow(QStringLiteral("每间隔"), Edit5, QStringLiteral("分钟接收一次")));
    layout->addWidget(CheckBox2);
    layout->addWidget(new QLabel(QStringLiteral("回复内容：")));
    layout->addWidget(Memo1);
    layout->addWidget(forwarding);
    layout->addWidget(CheckBox3);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TOptionsForm::Memo1Change);
    // Checked when the editing ends, not at each key: on the way to 30 the field holds 3, which is
    // below the 5 that the message names.
    connect(Edit5, &QSpinBox::editingFinished, this, &TOptionsForm::Edit5Change);
    connect(Button4, &QPushButton::clicked, this, &TOptionsForm::Button4Click);
    return page;
}

QWidget *TOptionsForm::ProxyPage()
{
    auto *page = new QWidget;
    CheckBox4 = new QCheckBox(QStringLiteral("启用HTTP代理服务器"), page);
    Edit8 = new QLineEdit(page);
    Edit7 = DigitEdit(page);
    Edit9 = new QLineEdit(page);
    Edit10 = new QLineEdit(page);
    Edit10->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout;
    const QList<std::pair<QString, QLineEdit *>> rows = {{QStringLiteral("服务器："), Edit8},
                                                         {QStringLiteral("端口："), Edit7},
                                                         {QStringLiteral("用户名："), Edit9},
                                                         {QStringLiteral("密码："), Edit10}};
    // Labels are collected with their fields so that CheckBox4Click greys a caption together with
    // its box.
    for (const auto &[caption, edit] : rows) {
        auto *label = new QLabel(caption, page);
        fields->addRow(label, edit);
        proxyControls_ << label << edit;
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(CheckBox4);
    layout->addLayout(fields);
    layout->addStretch();
    connect(CheckBox4, &QCheckBox::toggled, this, &TOptionsForm::CheckBox4Click);
    return page;
}

QWidget *TOptionsForm::OtherPage()
{
    auto *page = new QWidget;
    Edit11 = DigitEdit(page);
    Edit11->setMaximumWidth(60);
    CheckBox5 = new QCheckBox(QStringLiteral("自动接收发送状态报告(每20分钟)"), page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(InlineRow(QStringLiteral("发送失败时自动重发"), Edit11, QStringLiteral("次")));
    layout->addWidget(CheckBox5);
    layout->addStretch();
    return page;
}

QWidget *TOptionsForm::PhonePage()
{
    auto *page = new QWidget;
    CheckBox6 = new QCheckBox(QStringLiteral("隐藏来电弹出界面"), page);
    CheckBox7 = new QCheckBox(QStringLiteral("隐藏拨号弹出界面"), page);
    Edit13 = new QLineEdit(page);
    // Commas count towards the limit, and so do # and *, which the pattern admits as well: "0,,12"
    // uses five of the ten characters.
    Edit13->setMaxLength(10);
    // Digits, and "," for a pause of one second; pasted text too.
    Edit13->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,#*]*")), Edit13));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(CheckBox6);
    layout->addWidget(CheckBox7);
    layout->addWidget(InlineRow(QStringLiteral("拨出号码前自动加拨号码："), Edit13,
                                QStringLiteral("（可输入逗号\",\"，一个逗号代表暂停1秒）")));
    layout->addStretch();
    return page;
}

QWidget *TOptionsForm::AlertPage()
{
    auto *page = new QWidget;
    Edit14 = DigitEdit(page);
    Edit14->setMaximumWidth(60);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(InlineRow(QStringLiteral("客户相关提醒提前"), Edit14, QStringLiteral("天")));
    layout->addStretch();
    return page;
}

// Meant for a freshly built form: server rows are appended to the list, not replaced, so a second
// call would show them twice.
void TOptionsForm::Load(const OptionsModel &model)
{
    // Keeps the servers and the default index, which the widgets alone do not hold; later changes
    // to the list are made here too.
    ticks_ = model;
    for (const ServerItem &server : model.servers)
        AddServerItem(server);
    // Comes after the loop because AddServerItem creates its rows unticked.
    ShowTicks(model);
    Edit3->setText(model.onlineUpUrl);
    Edit4->setText(model.onlineMsgUrl);
    CheckBox5->setChecked(model.autoReceiveStatusReport);
    CheckBox4->setChecked(model.useProxy);
    Edit8->setText(model.proxyHost);
    Edit7->setText(model.proxyPort);
    Edit9->setText(model.proxyUser);
    Edit10->setText(model.proxyPassword);
    Edit11->setText(model.retryText);
    // setChecked signals only a change. With the proxy off in the file, the new box is already
    // unticked and nothing is emitted, so the fields would stay enabled without this call.
    CheckBox4Click();
    CheckBox1->setChecked(model.autoReceive);
    Edit5->setValue(model.receiveInterval);
    CheckBox2->setChecked(model.autoRevert);
    // This raises textChanged, so a stored reply that CutReply shortens is cut, with its message,
    // while the form is being filled.
    Memo1->setPlainText(model.revertContent);
    Edit6->setText(model.divertNum);
    Button4->setText(model.divertOpen ? ForwardOffCaption : ForwardOnCaption);
    // The number is locked while forwarding is on, so that switching it off names the number it
    // was switched on with.
    Edit6->setEnabled(!model.divertOpen);
    CheckBox6->setChecked(model.hideCallNotify);
    CheckBox7->setChecked(model.hideCallOutNotify);
    Edit13->setText(model.callOutPreNum);
    CheckBox3->setChecked(model.playMsgReceive);
    Edit14->setText(model.dayText);
    PageControl1->setCurrentIndex(0);
    ListBox1->setCurrentRow(0);
    // With no servers the line above selects nothing and signals nothing; this call is what then
    // disables the delete and modify buttons.
    ListBox1Click();
}

// The flag covers the setup of the item, since giving it a box and a state raises itemChanged and
// would otherwise pass for a click that picks a default. It is a plain bool and does not nest: it
// is down again on return.
void TOptionsForm::AddServerItem(const ServerItem &server)
{
    showingTicks_ = true;
    auto *item = new QListWidgetItem(server.Text(), ListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    showingTicks_ = false;
}

// Repaints the boxes from the model, which also undoes a box the user has just clicked when the
// choice was refused. A row beyond the model's servers is shown unticked.
void TOptionsForm::ShowTicks(const OptionsModel &model)
{
    showingTicks_ = true;
    for (int row = 0; row < ListBox1->count(); ++row) {
        const bool ticked = row < model.servers.size() && model.servers[row].ticked;
        ListBox1->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    showingTicks_ = false;
}

// Reads the widgets as they stand, without checking them. The proxy fields are read even while
// disabled, so switching the proxy off does not lose what was typed there.
OptionsModel TOptionsForm::Model() const
{
    OptionsModel model;
    for (int row = 0; row < ListBox1->count(); ++row) {
        // The row's text is the source here, so FromText has to read back what Text produced.
        ServerItem server = ServerItem::FromText(ListBox1->item(row)->text());
        server.ticked = ListBox1->item(row)->checkState() == Qt::Checked;
        model.servers << server;
    }
    model.defaultIndex = ticks_.defaultIndex;
    model.onlineUpUrl = Edit3->text();
    model.onlineMsgUrl = Edit4->text();
    model.retryText = Edit11->text();
    model.autoReceiveStatusReport = CheckBox5->isChecked();
    model.useProxy = CheckBox4->isChecked();
    model.proxyHost = Edit8->text();
    model.proxyPort = Edit7->text();
    model.proxyUser = Edit9->text();
    model.proxyPassword = Edit10->text();
    model.autoReceive = CheckBox1->isChecked();
    model.receiveInterval = Edit5->value();
    model.autoRevert = CheckBox2->isChecked();
    model.revertContent = Memo1->toPlainText();
    model.divertNum = Edit6->text();
    model.divertOpen = ForwardingOn();
    model.playMsgReceive = CheckBox3->isChecked();
    model.hideCallNotify = CheckBox6->isChecked();
    model.hideCallOutNotify = CheckBox7->isChecked();
    model.callOutPreNum = Edit13->text();
    model.dayText = Edit14->text();
    return model;
}

bool TOptionsForm::ForwardingOn() const
{
    return Button4->text() == ForwardOffCaption;
}

// Runs on a change of row and is also called directly after the list has changed. An empty list,
// or one with no current row, leaves the two fields as they are, so typed text is not wiped. The
// buttons depend on the list having rows, not on a selection, which is why their handlers test the
// row themselves.
void TOptionsForm::ListBox1Click()
{
    const bool empty = ListBox1->count() == 0;
    Button6->setEnabled(!empty);
    Button5->setEnabled(!empty);
    const int row = ListBox1->currentRow();
    if (empty || row < 0)
        return;
    const ServerItem server = ServerItem::FromText(ListBox1->item(row)->text());
    Edit1->setText(server.address);
    Edit2->setText(server.port);
}

// Adds the typed server at the end of the list. Duplicates are not looked for, and the address and
// port are only tested for being empty.
void TOptionsForm::Button3Click()
{
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        ShowMessage(this, AddressAndPortText);
        Edit1->setFocus();
        return;
    }
    const ServerItem server{Edit1->text(), Edit2->text(), false};
    AddServerItem(server);
    // ticks_ must have the row before a default is chosen, because ShowTicks ticks only rows that
    // the model knows.
    ticks_.servers << server;
    // A negative index means that no default has been chosen. For the first server of an empty
    // list, row 0 is the one just added, and the fields still hold its address and port.
    if (ticks_.defaultIndex < 0)
        SetDefaultServer(0);
    // Enables the delete and modify buttons again when the list was empty before.
    ListBox1Click();
}

// Replaces the selected server in both the list and ticks_ and keeps its tick. The service is not
// told here; the new text reaches it through the model when Button1Click applies that.
void TOptionsForm::Button5Click()
{
    if (ListBox1->count() == 0) {
        ShowMessage(this, QStringLiteral("服务器列表为空，无法修改"));
        return;
    }
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        ShowMessage(this, AddressAndPortText);
        return;
    }
    const ServerItem server{Edit1->text(), Edit2->text(), ticks_.servers[row].ticked};
    ticks_.servers[row] = server;
    // Setting the text raises itemChanged, which without the flag would make the edited row the
    // default.
    showingTicks_ = true;
    ListBox1->item(row)->setText(server.Text());
    showingTicks_ = false;
}

void TOptionsForm::Button6Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(row);
    ticks_.servers.removeAt(row);
    const int selected = ListBox1->currentRow();
    if (selected >= 0 && selected == ticks_.defaultIndex)
        SetDefaultServer(ticks_.defaultIndex);
    else if (ListBox1->count() == 0)
        ticks_.defaultIndex = -1;
    ListBox1Click();
}

// Does by button what a click on the row's box does; both end in SetDefaultServer.
void TOptionsForm::Button7Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0) {
        ShowMessage(this, QStringLiteral("请先选择服务器地址"));
        return;
    }
    SetDefaultServer(row);
}

// Marks one server as the default and passes it to the service at once, so cancelling the dialog
// afterwards does not take it back. The address and port come from Edit1 and Edit2, not from the
// row, so the fields have to show the server at index when this is called.
void TOptionsForm::SetDefaultServer(int index)
{
    // Refused before the marking changes, so list, file and service client still agree.
    const std::optional<int> port = OptionsModel::ServerPort(Edit2->text());
    if (!port) {
        // A click has already changed the box on the screen; drawing the unchanged ticks_ again
        // puts the old marks back.
        ShowTicks(ticks_);
        ShowMessage(this, QStringLiteral("端口必需是数字，请重新输入"));
        Edit2->setFocus();
        return;
    }
    ticks_.Tick(index);
    ShowTicks(ticks_);
    service_.SetServer(Edit1->text(), *port);
}

// Switches the forwarding on or off directly, in the service and in save.dat, whether or not the
// dialog is confirmed later. The direction follows from the button's caption. The body is a lambda
// called on the spot, so that its early returns still reach the line that enables the button
// again.
void TOptionsForm::Button4Click()
{
    // Keeps a second click from starting another switch while the service call or a message is
    // still open.
    Button4->setEnabled(false);
    const bool starting = !ForwardingOn();
    const QString number = Edit6->text();
    [&] {
        // The number is checked only for switching on; switching off must work with whatever
        // number is stored.
        if (starting && !TCommon::IsMobileNumber(number)) {
            ShowMessage(this, QStringLiteral("手机号码无效，请重新输入"));
            return;
        }
        const int result = service_.SetMOTransfer(number, starting);
        if (result != 0) {
            ShowMessage(this, (starting ? QStringLiteral("呼叫转移设置失败，原因：")
                                        : QStringLiteral("呼叫转移取消失败，原因："))
                                  + service_.ErrorText(result));
            return;
        }
        // The form changes after the service has agreed and before the file is written. If the
        // writing fails, the caption still shows what the service does, and Model passes that
        // state on at the next confirmation.
        Edit6->setEnabled(!starting);
        Button4->setText(starting ? ForwardOffCaption : ForwardOnCaption);
        try {
            TIniFileRM saveDat(SaveDatPath());
            saveDat.WriteString(QStringLiteral("SMS"), QStringLiteral("DivertNum"), number);
            saveDat.WriteBool(QStringLiteral("SMS"), QStringLiteral("DivertOpen"), starting);
        } catch (const TIniWriteError &error) {
            // The service already forwards (or stopped): say that only the file lags behind.
            ShowMessage(this, QStringLiteral("保存失败，原因：") + error.text);
            return;
        }
        ShowMessage(this, starting ? QStringLiteral("设置完成，短信呼叫转移已经启用")
                                   : QStringLiteral("设置完成，短信呼叫转移已经关闭"));
    }();
    Button4->setEnabled(true);
}

// Cuts the reply as it is typed or pasted and tells the user. Replacing the text raises
// textChanged and enters this method again; that inner call ends at the comparison, so CutReply
// must return its own result unchanged.
void TOptionsForm::Memo1Change()
{
    const QString text = Memo1->toPlainText();
    const QString cut = OptionsModel::CutReply(text);
    if (cut == text)
        return;
    Memo1->setPlainText(cut);
    // Setting the text puts the cursor at the start; the user was most likely typing at the end.
    Memo1->moveCursor(QTextCursor::End);
    ShowMessage(this, QStringLiteral("短信内容不能超过70个字，超过的部分将被删除"));
}

void TOptionsForm::Edit5Change()
{
    if (OptionsModel::IntervalAccepted(Edit5->text()))
        return;
    // Falls back to the minimum, not to the nearest bound. It is set before the message because a
    // box taking the focus can end the editing a second time, and that pass then finds an accepted
    // value.
    Edit5->setValue(OptionsModel::IntervalMinimum);
    ShowMessage(this, QStringLiteral("数值必需在5-300之间"));
}

// Disabling leaves the text in the fields, so ticking the box again brings the same proxy back.
void TOptionsForm::CheckBox4Click()
{
    for (QWidget *control : std::as_const(proxyControls_))
        control->setEnabled(CheckBox4->isChecked());
}

// Stores in a fixed order: accounts in the database, then save.dat, then the service. A failure in
// either of the first two shows its reason and leaves the dialog open with the service not yet
// given the model. When the file fails, the accounts are already saved and handed on, and another
// press simply writes them again.
void TOptionsForm::Button1Click()
{
    const OptionsModel model = Model();
    // The page exists only when the constructor was given a TCommon, so this test also covers the
    // uses of common_ below.
    if (AccountPage) {
        const ServiceAccounts accounts = AccountPage->Accounts();
        try {
            accounts.Write(*common_, common_->CurrentUserId);
        } catch (const SqlError &error) {
            ShowMessage(this, QStringLiteral("保存失败，原因：") + error.Text());
            return;
        }
        // Handed over only after the database took them, so the running program does not work with
        // accounts that were not saved.
        accounts.HandTo(*common_);
    }
    try {
        TIniFileRM saveDat(SaveDatPath());
        model.Write(saveDat);
    } catch (const TIniWriteError &error) {
        ShowMessage(this, QStringLiteral("保存失败，原因：") + error.text);
        return;
    }
    service_.Apply(model);
    accept();
}
