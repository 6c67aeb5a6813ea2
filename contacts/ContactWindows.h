#pragma once
// The contact windows that other subsystems open through core's window registry: the contact
// editor for a contact given by its row (TCommon::ShowContact) and the contact list as a picker
// (the send windows' "加入联系人").

#include <QString>

#include <functional>

class QWidget;

void RegisterContactWindows();

// The picker's round: shown modally; after OK take gets the picker's filter; then the shared
// list's marks are cleared and its rows read again, also when take failed. True after OK.
bool PickContacts(QWidget *owner, const std::function<void(const QString &filter)> &take);
// The picker choosing one contact: take gets the current contact's 编号 after OK (0: none).
bool PickCurrentContact(QWidget *owner, const std::function<void(qint64 contactId)> &take);
// The editor on the contact; 1 when it was stored, 2 otherwise. Throws SqlError.
int EditContact(QWidget *owner, int contactId);
