#pragma once
// The pending SMS box's rules: a saved SMS (smsoutbox) and its recipients (SmsOutboxNumbers),
// deleting one, copying its recipients into a new contact group, and the hand-over to the SMS
// composer, which registers itself. No widgets.

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

class TCommon;

namespace PendingSms {

// One row of smsoutbox as the composer is filled from it.
struct SavedSms
{
    int id = 0;
    QString content;
    bool insertPageLabels = false;
    bool insertDate = false;
    bool insertTime = false;
    QString signature;
    bool wapPush = false;
    QString wapUrl;
};

SavedSms FromRecord(const QSqlRecord &record);

// The recipients' numbers of a saved SMS, in list order.
QStringList RecipientNumbers(TCommon &common, int draftId);
// Deletes the saved SMS of the current user and its recipients, in one transaction.
void DeleteDraft(TCommon &common, int draftId);
// Every recipient of the saved SMS becomes a contact of the current user in the group.
void CopyRecipientsToGroup(TCommon &common, int draftId, int groupId);

QString CountText(int savedCount);
QString RecipientCaption(int recipientCount);

// The composer reopened on a saved SMS: it clears the user's queue, takes the numbers, is filled
// from the saved row with DraftId set, runs modally and answers true only when every recipient
// was sent. Registered by the SMS composer; unset, the box says the function is not installed.
using ComposerOpener = std::function<bool(const SavedSms &saved, const QStringList &numbers)>;
ComposerOpener &ReopenInComposer();

// The main window's new-group dialog: the new group's number, 0 or less when cancelled.
// Registered by the shell.
std::function<int()> &AddContactGroup();

} // namespace PendingSms
