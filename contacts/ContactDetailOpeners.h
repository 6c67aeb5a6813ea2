#pragma once
// The windows of other subsystems that the contact editor and the history panel open: order
// and work-order editors, memos, the mail, SMS and fax senders. Each subsystem registers its
// opener when it is built into the program; until then the command tells the user that it is
// not available. (Core's window-opener registry takes this one's place once it is there.)

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace ContactWindows {

// Names of the windows and the arguments each takes.
inline const QString NewOrder = QStringLiteral("NewOrder");          // "LinkManId": int
inline const QString EditOrder = QStringLiteral("EditOrder");        // "ID": order id text
inline const QString NewWorkOrder = QStringLiteral("NewWorkOrder");  // "LinkManId": int (0: none)
inline const QString EditWorkOrder = QStringLiteral("EditWorkOrder"); // "ID": int
inline const QString NewReminder = QStringLiteral("NewReminder");    // "LinkManIds": text
inline const QString EditReminder = QStringLiteral("EditReminder");  // "ID": memo 编号
// "Addresses", "Subject", "Html", "Attachments" (existing paths): a new mail, shown modally.
inline const QString ComposeMail = QStringLiteral("ComposeMail");
inline const QString SendSms = QStringLiteral("SendSms");            // "Numbers": text
inline const QString SendFax = QStringLiteral("SendFax");            // "Numbers": text

// Opens the window modally; true when the user saved or sent something.
using Opener = std::function<bool(QWidget *parent, const QVariantMap &arguments)>;

void Register(const QString &name, Opener opener);
void Unregister(const QString &name);
bool IsAvailable(const QString &name);
// Runs the registered opener; without one tells the user and returns false.
bool Open(QWidget *parent, const QString &name, const QVariantMap &arguments = {});

// "该功能尚未安装，暂不可用"
QString NotAvailableText();

} // namespace ContactWindows
