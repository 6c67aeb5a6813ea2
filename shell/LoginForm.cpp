/*
 * Shows the login dialog, fills it from server.dat and repeats the login until it is accepted or
 * the user leaves. The constructor builds the controls, places the dialog and then loads the
 * stored values; after that the handlers take the server settings from the boxes through
 * TypedSettings. The login button saves what was typed, passes it to CheckLogin and steers the
 * focus by the outcome. The dialog ends with 1 after an accepted login and with 2 after the exit
 * button or a confirmed Escape.
 */
#include "shell/LoginForm.h"

#include "core/DataFolder.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "shell/LoginCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int ClientWidth = 307;

QString ServerDatPath()
{
    return DataFolder::FilePath(QStringLiteral("server.dat"));
}

// A combo box that fills its list right before the list drops down.
class DropDownComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;

    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

QRect FirstScreenGeometry()
{
    // With no screen reported, 1024 by 768 is assumed, so that the placement still has numbers to
    // work with.
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first()->geometry();
}

} // namespace

TLoginForm::TLoginForm(DatabaseConnection::AskPassword askPassword, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      askPassword_(std::move(askPassword))
{
    setWindowTitle(ApplicationTitle());
    BuildControls();
    // Placed before FormCreate, because that may open the server panel, which checks the dialog's
    // position against the screen's bottom.
    PlaceOnScreen();
    FormCreate();
}

void TLoginForm::BuildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The product's name over the boxes, as the splash shows it.
    banner_ = new QLabel(ApplicationTitle(), this);
    banner_->setObjectName(QStringLiteral("Banner"));
    // ShowNewDatabaseHint adds a line break and a smaller span to the title, which plain text
    // would show as tags.
    banner_->setTextFormat(Qt::RichText);
    banner_->setFixedHeight(44);
    banner_->setIndent(16);
    banner_->setStyleSheet(QStringLiteral("QLabel#Banner { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                          "stop:0 #1d5fa8, stop:1 #0b2f5c); color: white; font-size: 15px; }"));
    outer->addWidget(banner_);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(16, 10, 16, 8);
    layout->setSpacing(6);
    outer->addLayout(layout);

    auto *loginRows = new QFormLayout;
    Edit1 = new QLineEdit(this);
    // The same limit of 20 to which the user query cuts the id.
    Edit1->setMaxLength(20);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    loginRows->addRow(QStringLiteral("用户名："), Edit1);
    loginRows->addRow(QStringLiteral("登录密码："), Edit2);
    loginRows->setVerticalSpacing(8);
    layout->addLayout(loginRows);

    auto *buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("SQL服务器设置"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setAutoRaise(true);
    BitBtn1 = new QPushButton(QStringLiteral("登录(&L)"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("退出(&Q)"), this);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    serverPanel_ = new QWidget(this);
    auto *serverRows = new QFormLayout(serverPanel_);
    serverRows->setContentsMargins(0, 6, 0, 0);
    serverRows->setRowWrapPolicy(QFormLayout::WrapAllRows);
    serverRows->setVerticalSpacing(2);
    Edit3 = new QLineEdit(serverPanel_);
    Edit3->setToolTip(QStringLiteral("SQL Server 服务器地址（可写为 地址,端口）；\n"
                                     "本机内置数据库写为 sqlite:文件名，例如 sqlite:PELMARK.db"));
    Edit4 = new QLineEdit(serverPanel_);
    Edit5 = new QLineEdit(serverPanel_);
    Edit5->setEchoMode(QLineEdit::Password);
    auto *comboBox = new DropDownComboBox(serverPanel_);
    comboBox->OnDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = comboBox;
    // Editable, so that a database can be named even when the server's list cannot be fetched.
    ComboBox1->setEditable(true);
    Button1 = new QPushButton(QStringLiteral("连接测试"), serverPanel_);
    serverRows->addRow(QStringLiteral("MS-SQL Server服务器地址："), Edit3);
    serverRows->addRow(QStringLiteral("连接数据库用户名："), Edit4);
    serverRows->addRow(QStringLiteral("连接数据库密码："), Edit5);
    auto *databaseRow = new QHBoxLayout;
    databaseRow->addWidget(ComboBox1, 1);
    databaseRow->addWidget(Button1);
    serverRows->addRow(QStringLiteral("数据库名称："), databaseRow);
    layout->addWidget(serverPanel_);
    layout->addStretch();

    connect(BitBtn1, &QPushButton::clicked, this, &TLoginForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TLoginForm::SpeedButton1Click);
    connect(Button1, &QPushButton::clicked, this, &TLoginForm::Button1Click);
    // Also fires when code sets the address, so choosing an embedded file from the list refreshes
    // the hint just as typing does.
    connect(Edit3, &QLineEdit::textChanged, this, &TLoginForm::ShowNewDatabaseHint);
    // An embedded database chosen from the list becomes the server address.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        if (TypedSettings().IsEmbedded())
            Edit3->setText(QStringLiteral("sqlite:") + ComboBox1->itemText(index));
    });
}

void TLoginForm::PlaceOnScreen()
{
    // Placed by the full height, so that the dialog stands over the splash's lower part.
    const QRect screen = FirstScreenGeometry();
    // Centred across: a screen 1024 wide starting at 0 gives (1024 - 307) / 2 = 358. The 350
    // halves to 175, so the middle of the fully opened dialog lies about 175 pixels below the
    // screen's.
    move(screen.left() + (screen.width() - ClientWidth) / 2,
         screen.top() + (screen.height() - ExpandedHeight + 350) / 2);
}

void TLoginForm::FormCreate()
{
    setFixedSize(ClientWidth, CollapsedHeight);
    serverPanel_->hide();
    const LoginValues values = LoginValues::Read(ServerDatPath());
    Edit1->setText(values.lastUser);
    Edit3->setText(values.connection.host);
    Edit4->setText(values.connection.user);
    Edit5->setText(values.connection.password);
    ComboBox1->setEditText(values.connection.databaseName);
    // Without a host no login can pass, so the panel with the address box is open from the start.
    if (!values.connection.IsHostSet())
        OpenServerPanel();
    // Setting the host may have fired textChanged before the boxes after it were filled; this call
    // works from the complete form.
    ShowNewDatabaseHint();
    (Edit1->text().isEmpty() ? Edit1 : Edit2)->setFocus();
}

bool TLoginForm::IsServerPanelOpen() const
{
    return SpeedButton1->isChecked();
}

// setChecked does not emit clicked, so the handler that shows the panel is called directly.
void TLoginForm::OpenServerPanel()
{
    SpeedButton1->setChecked(true);
    SpeedButton1Click();
}

// The button's checked state decides; Qt has already toggled it when clicked arrives.
void TLoginForm::SpeedButton1Click()
{
    if (SpeedButton1->isChecked()) {
        serverPanel_->show();
        setFixedSize(ClientWidth, ExpandedHeight);
        // Growing downwards can push the dialog past the screen's end. It is then moved up to
        // leave a gap: on a screen of 768 rows from 0, bottom() is 767 and y becomes 757 less the
        // height.
        const QRect screen = FirstScreenGeometry();
        if (y() + height() > screen.bottom())
            move(x(), screen.bottom() - height() - 10);
    } else {
        serverPanel_->hide();
        setFixedSize(ClientWidth, ClosedPanelHeight);
    }
}

// A snapshot of the boxes, neither trimmed nor saved, so the database list and the connection test
// work with entries not yet written.
ConnectionSettings TLoginForm::TypedSettings() const
{
    ConnectionSettings settings;
    settings.host = Edit3->text();
    settings.user = Edit4->text();
    settings.password = Edit5->text();
    settings.databaseName = ComboBox1->currentText();
    return settings;
}

QString TLoginForm::NewDatabaseHint()
{
    return QStringLiteral("新数据库的用户名为 ") + NewDatabaseUser + QStringLiteral("，登录时设置其密码");
}

// Looks at the disk on each call, so the hint shows while the address names a missing or empty
// embedded file and goes when it names a filled one.
void TLoginForm::ShowNewDatabaseHint()
{
    const bool isNew = IsNewEmbeddedDatabase(TypedSettings());
    banner_->setText(isNew ? ApplicationTitle() + QStringLiteral("<br><span style=\"font-size: 12px\">")
                                 + NewDatabaseHint() + QStringLiteral("</span>")
                           : ApplicationTitle());
    banner_->setToolTip(isNew ? NewDatabaseHint() : QString());
}

// Reads the banner itself, so there is no separate flag that could differ from what is shown.
bool TLoginForm::IsNewDatabaseHintShown() const
{
    return banner_->text().contains(NewDatabaseHint());
}

void TLoginForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is easily pressed by mistake: it asks before it ends the program.
    if (event->matches(QKeySequence::Cancel)) {
        if (AskToConfirm(this, QStringLiteral("确定要退出") + ApplicationTitle() + QStringLiteral("吗？")))
            done(2);
        // Returning here keeps the key from QDialog, which would close the dialog on Escape
        // without asking.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLoginForm::Message(const QString &text)
{
    ShowMessage(this, text);
}

// Saves first and checks afterwards, so the typed settings are kept even when the login fails.
// CheckLogin may ask for a new database's password through askPassword_, a callback the connection
// test does not get.
void TLoginForm::BitBtn1Click()
{
    LoginValues values;
    values.connection = TypedSettings();
    values.lastUser = Edit1->text();
    try {
        values.Write(ServerDatPath());
    } catch (const TIniWriteError &error) {
        // The login goes on with what was typed; only the next start will not offer it.
        Message(QStringLiteral("保存失败，原因：") + error.text);
    }

    const LoginResult result = CheckLogin(values.connection, Edit1->text(), Edit2->text(), askPassword_);
    if (result.outcome != LoginOutcome::Accepted)
        Message(result.Message());
    switch (result.outcome) {
    case LoginOutcome::EmptyUser:
        Edit1->setFocus();
        return;
    case LoginOutcome::NoServer:
        OpenServerPanel();
        Edit3->setFocus();
        return;
    case LoginOutcome::ConnectionFailed:
        // A panel that is already open is left alone, with its size and position.
        if (!IsServerPanelOpen())
            OpenServerPanel();
        return;
    case LoginOutcome::UnknownUser:
        Edit1->clear();
        Edit1->setFocus();
        return;
    case LoginOutcome::WrongPassword:
        AcceptedUserId = Edit1->text();
        Edit2->clear();
        Edit2->setFocus();
        return;
    case LoginOutcome::Accepted:
        // The administrator of a database this login created, when another name was typed.
        Edit1->setText(result.userId);
        // Set before done, which ends the dialog, so that the id is there for whoever reads it
        // afterwards.
        AcceptedUserId = result.userId;
        done(1);
        return;
    }
}

void TLoginForm::ComboBox1DropDown()
{
    // Taken before clear(), which empties the typed name along with the list.
    const ConnectionSettings settings = TypedSettings();
    ComboBox1->clear();
    QString error;
    const QStringList names = DatabaseNames(settings, &error);
    if (!error.isEmpty())
        Message(ConnectFailureText(error));
    ComboBox1->addItems(names);
    // Adding items to an empty combo box selects the first of them, so the typed name is put back.
    ComboBox1->setEditText(settings.databaseName);
}

// Tests the typed values without writing server.dat. For an embedded file not yet created the
// message says that the first login creates it.
void TLoginForm::Button1Click()
{
    Button1->setEnabled(false);
    QString error;
    const bool connected = TestConnection(TypedSettings(), &error);
    Message(connected ? QStringLiteral("连接成功") : ConnectFailureText(error));
    Button1->setEnabled(true);
}
