#pragma once
// The windows that TCommon opens for every caller but that other subsystems build (send
// windows, pickers, the dial window, the contact editor...). Each subsystem registers its
// factory here when it starts; TCommon tells the user when a window is not installed instead
// of doing nothing. No widgets: the windows are reached through these small interfaces.

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;
class RecipientListQuery;
class SqlDataSet;

// A send window as its opener drives it: the recipient queue query and a modal run.
class SendWindow
{
public:
    virtual ~SendWindow() = default;
    // The window's own recipient list (ADOQuery1).
    virtual RecipientListQuery &QueueQuery() = 0;
    // Runs the window modally; true when it closed with OK.
    virtual bool ShowModal() = 0;
};

// What the SMS composer's opener sets after the queue is ready.
struct SmsSendSetup
{
    int mode = 0; // 0 ordinary SMS, 1 greeting (closes after a fully successful send), 2 WAP push
    QString content;
    QString logNote;
    // The address box of a WAP push (mode 2).
    QString wapUrl;
};

class SmsSendWindow : public SendWindow
{
public:
    // Push mode, content, log note, close-when-sent and the greeting's hidden buttons.
    virtual void Prepare(const SmsSendSetup &setup) = 0;
};

// A window opened by name with its arguments, modally; true when the user saved or sent something.
using NamedOpener = std::function<bool(QWidget *parent, const QVariantMap &arguments)>;

struct WindowFactories
{
    std::function<std::unique_ptr<SmsSendWindow>()> SmsSend;
    std::function<std::unique_ptr<SendWindow>()> FaxSend;
    std::function<std::unique_ptr<SendWindow>()> VoiceSend;
    // The mail composer for a new message (message id -1).
    std::function<std::unique_ptr<SendWindow>()> EmailSend;
    // Shows the dial window, creating it with the number (and dialling) only when it is not open.
    std::function<void(const QString &number, bool dialNow)> QuickDial;
    // Whether the link to the telephone server is up (TNetCommon::CtiConnected).
    std::function<bool()> CtiConnected;
    // The phrase library; the chosen phrase in picker mode after OK, else empty.
    std::function<QString(bool pickerMode)> PickPhrase;
    // The sent-SMS log as a picker: a text and its kind (1 content, 2 number); empty text when none.
    std::function<QString(int &kind)> PickFromSendLog;
    // The number-field dialog: 1 移动电话1, 2 移动电话2, 3 固定电话1, 4 固定电话2.
    std::function<int()> ChoosePhoneField;
    // The voice library; the path of the chosen voice's sound after OK, else empty.
    std::function<QString(int mode)> PickVoice;
    // The recording dialog as a player of an existing file.
    std::function<void(const QString &path, const QString &label)> PlayVoiceFile;
    // The contact editor on the dataset (positioned on the contact); its modal result.
    std::function<int(SqlDataSet &contact)> ShowContact;
    // The contact list as a modal picker owned by the window. After OK, take gets the picker's
    // filter (the ticked contacts inside it are the picked ones); whatever the result, the marks
    // of the shared contact list are cleared afterwards. True after OK.
    std::function<bool(QWidget *owner, const std::function<void(const QString &filter)> &take)> PickContacts;
    // The same picker choosing one contact: after OK, take gets the 编号 of the picker's current
    // contact (0 when its list is empty). True after OK.
    std::function<bool(QWidget *owner, const std::function<void(qint64 contactId)> &take)> PickCurrentContact;
    std::function<void()> ShowMailSettings;
    std::function<void()> ShowCustomFields;
    // The editors and senders opened by name (WindowOpeners::Names).
    QHash<QString, NamedOpener> Named;
};

namespace WindowOpeners {

// The registered factories; a subsystem sets its members at start-up.
WindowFactories &Factories();
// "该功能尚未安装": what the user is told when the window of a command is not registered.
QString NotInstalledText();

// Names of the windows in WindowFactories::Named and the arguments each takes.
namespace Names {
inline const QString NewOrder = QStringLiteral("NewOrder");           // "LinkManId": int
inline const QString EditOrder = QStringLiteral("EditOrder");         // "ID": order id text
inline const QString NewWorkOrder = QStringLiteral("NewWorkOrder");   // "LinkManId": int (0: none)
inline const QString EditWorkOrder = QStringLiteral("EditWorkOrder"); // "ID": int
inline const QString NewReminder = QStringLiteral("NewReminder");     // "LinkManIds": text
inline const QString EditReminder = QStringLiteral("EditReminder");   // "ID": memo 编号
inline const QString MemoPopup = QStringLiteral("MemoPopup");         // "ID": memo 编号, due now
// "Addresses", "Subject", "Html", "Attachments" (existing paths): a new mail, shown modally.
inline const QString ComposeMail = QStringLiteral("ComposeMail");
inline const QString SendSms = QStringLiteral("SendSms"); // "Numbers": text
inline const QString SendFax = QStringLiteral("SendFax"); // "Numbers": text
// The main window's dialogs, modal, without arguments unless named.
inline const QString PasswordChange = QStringLiteral("PasswordChange");
inline const QString UserManager = QStringLiteral("UserManager");
inline const QString BulletinSettings = QStringLiteral("BulletinSettings");
inline const QString LinesManager = QStringLiteral("LinesManager");
inline const QString RecordNumbers = QStringLiteral("RecordNumbers");
inline const QString FieldSettings = QStringLiteral("FieldSettings");
inline const QString NumberClasses = QStringLiteral("NumberClasses"); // the number class manager
inline const QString MmsSend = QStringLiteral("MmsSend");
inline const QString ContactImport = QStringLiteral("ContactImport"); // "ImportKind": 1 vCard, 2 CSV; "Caption"
inline const QString ContactExport = QStringLiteral("ContactExport");
inline const QString ExportFieldChooser = QStringLiteral("ExportFieldChooser");
// Receives the mail of every enabled mailbox (TNetCommon::ReceiveAllMail).
inline const QString ReceiveMail = QStringLiteral("ReceiveMail");
// "ContactWhere": the contact list's filter; its ticked contacts get one SMS each.
inline const QString SendPersonalisedSms = QStringLiteral("SendPersonalisedSms");
} // namespace Names

void Register(const QString &name, NamedOpener opener);
void Unregister(const QString &name);
bool IsRegistered(const QString &name);
// Runs the registered opener; false without one (the caller tells the user NotInstalledText()).
bool Open(QWidget *parent, const QString &name, const QVariantMap &arguments = {});

} // namespace WindowOpeners
