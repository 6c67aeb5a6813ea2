// TCommon: the openers of windows that other subsystems register in WindowOpeners.

#include "core/Common.h"

#include "core/ShellOpen.h"
#include "core/SqlLiteral.h"
#include "core/WindowOpeners.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

// The registry is asked again at each call, so a window registered after the start is found too.
WindowFactories &Windows()
{
    return WindowOpeners::Factories();
}

} // namespace

// The common course of the fax and voice windows. It takes over the window, which is destroyed
// once the modal run has ended and its result is known.
bool TCommon::RunSendWindow(std::unique_ptr<SendWindow> window, int fromContacts, const QString &condition,
                            const QueueFill &fill)
{
    RecipientListQuery &queue = window->QueueQuery();
    // 0 leaves the window's own list as it came. Another value clears it, and of those only 1 goes
    // on to fill it from the contacts.
    if (fromContacts != 0) {
        queue.Close();
        queue.SetSql(QString());
    }
    if (fromContacts == 1)
        fill(queue, RecipientQueue::MarkedOnly(condition));
    return window->ShowModal();
}

// Returns what the modal window returned, or false after a message when no SMS window is
// registered.
bool TCommon::OpenSmsSendForm(int mode, int fromContacts, const QString &condition, const QString &content,
                              const QString &logNote)
{
    if (!Windows().SmsSend) {
        ShowMessage(WindowOpeners::NotInstalledText());
        return false;
    }
    // A new window's list starts empty; what a run cut short left is finished first.
    RecoverEndedSends();
    std::unique_ptr<SmsSendWindow> window = Windows().SmsSend();
    RecipientListQuery &queue = window->QueueQuery();
    // Clearing the text here does not harm the next step: both branches reach UseSendQueue, which
    // sets the list's statement again before it is opened.
    queue.Close();
    queue.SetSql(QString());
    if (fromContacts == 1) {
        // A greeting goes to every contact of its condition, marked or not.
        FillSmsSendQueue(queue, mode == 1 ? condition : RecipientQueue::MarkedOnly(condition));
    } else {
        ShowSendQueue(queue);
    }
    window->Prepare(SmsSendSetup{mode, content, logNote, QString()});
    return window->ShowModal();
}

void TCommon::OpenFaxSendForm(int fromContacts, const QString &condition)
{
    // Tested before the recovery, so a call without a registered window ends without touching the
    // queues.
    if (!Windows().FaxSend) {
        ShowMessage(WindowOpeners::NotInstalledText());
        return;
    }
    RecoverEndedSends();
    // The condition arrives in the lambda already narrowed to marked contacts, so it is passed on
    // as it stands.
    RunSendWindow(Windows().FaxSend(), fromContacts, condition,
                  [this](RecipientListQuery &queue, const QString &marked) { FillFaxSendQueue(queue, marked); });
}

void TCommon::OpenVoiceSendForm(int fromContacts, const QString &condition, int numberField)
{
    if (!Windows().VoiceSend) {
        ShowMessage(WindowOpeners::NotInstalledText());
        return;
    }
    RecoverEndedSends();
    RunSendWindow(Windows().VoiceSend(), fromContacts, condition,
                  [this, numberField](RecipientListQuery &queue, const QString &marked) {
                      // A numberField without a column of its own adds nothing, and the window
                      // then opens on the cleared list.
                      FillVoiceSendQueue(queue, marked, numberField);
                  });
}

// Ended runs are recovered first, then the mailbox is checked, then the window's registration.
// Without an enabled mailbox the user is led to the mail settings and the call ends there; the
// composer does not open by itself afterwards.
void TCommon::OpenEmailSendForm(int fromContacts, const QString &condition)
{
    RecoverEndedSends();
    // Read and finished here: a statement left open through the modal composer would hold a read
    // snapshot, and the run's writes would fail once another computer wrote.
    bool hasMailbox = false;
    {
        QSqlQuery mailbox = ExecSql(QStringLiteral("select count(*) from EMailBoxSet where enabled=1 and userId=?"),
                                    {CurrentUserId});
        // A count that returns no row is taken as no mailbox.
        hasMailbox = mailbox.next() && mailbox.value(0).toLongLong() > 0;
    }
    if (!hasMailbox) {
        ShowMessage(QStringLiteral("邮箱还未设置，请先设置"));
        ShowMailSettings();
        return;
    }
    if (!Windows().EmailSend) {
        ShowMessage(WindowOpeners::NotInstalledText());
        return;
    }
    // The window's list starts empty (but for what an older version queued).
    std::unique_ptr<SendWindow> window = Windows().EmailSend();
    // Values other than 1 open the composer without adding a contact.
    if (fromContacts == 1)
        FillEmailSendQueue(window->QueueQuery(), RecipientQueue::MarkedOnly(condition));
    window->ShowModal();
}

void TCommon::QuickDial(const QString &number, bool dialNow)
{
    if (Windows().QuickDial)
        Windows().QuickDial(number, dialNow);
    else
        ShowMessage(WindowOpeners::NotInstalledText());
}

// Without a registered picker the user sees a message and the caller gets empty text, so callers
// must be ready for an empty result.
QString TCommon::PickPhrase(bool pickerMode)
{
    if (Windows().PickPhrase)
        return Windows().PickPhrase(pickerMode);
    ShowMessage(WindowOpeners::NotInstalledText());
    return QString();
}

// kind is left unchanged when no window is registered; it is worth reading only along with a
// returned text.
QString TCommon::PickFromSendLog(int &kind)
{
    if (Windows().PickFromSendLog)
        return Windows().PickFromSendLog(kind);
    ShowMessage(WindowOpeners::NotInstalledText());
    return QString();
}

// 0 means that no chooser is registered, and the message has already been shown.
int TCommon::ChoosePhoneField()
{
    if (Windows().ChoosePhoneField)
        return Windows().ChoosePhoneField();
    ShowMessage(WindowOpeners::NotInstalledText());
    return 0;
}

QString TCommon::PickVoice(int mode)
{
    if (Windows().PickVoice)
        return Windows().PickVoice(mode);
    ShowMessage(WindowOpeners::NotInstalledText());
    return QString();
}

void TCommon::PlayVoiceFile(const QString &path, const QString &label)
{
    // The file is checked before the player, so a missing file is named as the cause even when no
    // player is registered. A folder of that name counts as missing.
    if (!QFileInfo(path).isFile())
        ShowMessage(QStringLiteral("找不到语音文件，无法播放"));
    else if (Windows().PlayVoiceFile)
        Windows().PlayVoiceFile(path, label);
    else
        ShowMessage(WindowOpeners::NotInstalledText());
}

// Returns -1 when no contact has this number, 0 after the message when no contact window is
// registered, and otherwise the window's own result. The data set is local, so the window must be
// done with it when it returns.
int TCommon::ShowContact(qint64 contactId)
{
    SqlDataSet contact(ConnectionName());
    contact.SetSql(QStringLiteral("select * from addrbook where 编号=") + SqlLiteral::Number(contactId));
    contact.Open();
    if (contact.RecordCount() == 0)
        return -1;
    if (Windows().ShowContact)
        return Windows().ShowContact(contact);
    ShowMessage(WindowOpeners::NotInstalledText());
    return 0;
}

void TCommon::ShowMailSettings()
{
    if (Windows().ShowMailSettings)
        Windows().ShowMailSettings();
    else
        ShowMessage(WindowOpeners::NotInstalledText());
}

void TCommon::ShowCustomFields()
{
    if (Windows().ShowCustomFields)
        Windows().ShowCustomFields();
    else
        ShowMessage(WindowOpeners::NotInstalledText());
}

void TCommon::ShellOpenFile(const QString &path)
{
    // An empty path is passed over without a message.
    if (path.isEmpty())
        return;
    // A refusal text ends the matter with that message. Only when it is empty is the address from
    // the check, not the raw path, handed to the desktop.
    const ShellOpenCheck check = CheckShellOpen(path);
    if (!check.refusal.isEmpty())
        ShowMessage(check.refusal, QStringLiteral("打开错误"));
    else if (!QDesktopServices::openUrl(check.url))
        ShowMessage(QStringLiteral("没有可以打开此文件的程序：\n") + path, QStringLiteral("打开错误"));
}
