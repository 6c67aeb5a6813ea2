#pragma once
// The login dialog: user name and password, and below them the database settings panel that
// opens and closes with the "SQL服务器设置" toggle. Every login click stores the five values of
// server.dat before it checks anything.

#include "core/Connection.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CollapsedHeight = 167;
    static constexpr int ClosedPanelHeight = 168;
    static constexpr int ExpandedHeight = 350;

    // askPassword is asked for the administrator's password when the login creates a new
    // embedded database.
    explicit TLoginForm(DatabaseConnection::AskPassword askPassword = {}, QWidget *parent = nullptr);

    QLineEdit *Edit1;  // user name
    QLineEdit *Edit2;  // password
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QToolButton *SpeedButton1;
    QLineEdit *Edit3;  // server address
    QLineEdit *Edit4;  // database user
    QLineEdit *Edit5;  // database password
    QComboBox *ComboBox1;  // database name
    QPushButton *Button1;

    // The user id that passed the check, as typed.
    QString AcceptedUserId;

    bool IsServerPanelOpen() const;
    // The banner tells that a new database's user is admin while the address names a database
    // that the login will create.
    bool IsNewDatabaseHintShown() const;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void SpeedButton1Click();
    void ComboBox1DropDown();
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QString NewDatabaseHint();
    void ShowNewDatabaseHint();
    void BuildControls();
    void PlaceOnScreen();
    void OpenServerPanel();
    ConnectionSettings TypedSettings() const;
    void Message(const QString &text);

    DatabaseConnection::AskPassword askPassword_;
    QWidget *serverPanel_ = nullptr;
    QLabel *banner_ = nullptr;
};
