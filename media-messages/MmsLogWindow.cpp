/*
 * Fits the common message log window to the MMS tables and hands a logged message to a composer.
 * MmsLogLook supplies what differs between the MMS logs, such as the title, the state condition
 * and the key of the stored height. LoadCurrentInto and ComposeCurrent both read through
 * MmsLogReader inside HandlerError::Run and touch a composer only after the read succeeded; the
 * first fills the composer it is given, the second makes and runs its own.
 */
#include "media-messages/MmsLogWindow.h"

#include "core/Common.h"
#include "core/TopFrame.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "media-messages/MmsComposer.h"
#include "media-messages/MmsLogReader.h"
#include "messaging/HandlerErrors.h"

// searchCaption and searchFields stay empty, so the base takes the message search off the tool bar
// and the recipient search remains.
MessageLogSettings TMmsLogWindow::MmsLogSettings(const MmsLogLook &look)
{
    MessageLogSettings settings;
    settings.objectName = look.objectName;
    settings.caption = QStringLiteral("彩信");
    settings.sentTitle = look.title;
    settings.pendingTitle = look.title;
    settings.fixedView = look.stateCondition;
    // Positional, in the order of MessageLogTables. The closing false makes NumbersSql list every
    // number row of the message without asking for its owner.
    settings.tables = {QStringLiteral("MMSSendLog"), QStringLiteral("MMSSendLogNumbers"), QStringLiteral("电话号码"),
                       QStringLiteral("移动电话1"), {QStringLiteral("MMSSendLogContents")}, false};
    settings.listCaption = QStringLiteral("彩信发送列表");
    settings.numbersCaption = QStringLiteral("电话号码列表");
    settings.logColumns = {{QStringLiteral("标题"), QStringLiteral("标题"), look.titleWidth}};
    if (look.listsSendTime)
        settings.logColumns.append({QStringLiteral("发送时间"), QStringLiteral("发送时间"), 120});
    settings.numberColumns = {{QStringLiteral("姓名"), QStringLiteral("姓名"), 99},
                              {QStringLiteral("电话号码"), QStringLiteral("电话号码"), 109},
                              {QStringLiteral("单位"), QStringLiteral("单位"), 129}};
    settings.numberSearchFields = {
        MakeSearchField(QStringLiteral("姓名"), QStringLiteral("姓名"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("单位"), QStringLiteral("单位"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("电话号码"), QStringLiteral("电话号码"), SearchFieldKind::Text)};
    settings.bottomKey = look.bottomKey;
    return settings;
}

TMmsLogWindow::TMmsLogWindow(ListSession &session, TCommon &common, const MmsLogLook &look, QWidget *parent,
                             QString settingsFile)
    : TMessageLogWindow(session, common, MmsLogSettings(look), true, parent, std::move(settingsFile))
{
    Title->SetTitle(look.title);
}

bool TMmsLogWindow::LoadCurrentInto(MmsComposer &composer)
{
    MmsLoggedContent content;
    const qint64 id = CurrentMessageId();
    if (!HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed,
                           [&] { content = MmsLogReader::ReadContent(Common(), id); }))
        return false;
    composer.LoadLogged(content);
    return true;
}

// True means that a composer was run, even if nothing was sent or saved, since the result of
// ShowModal is not used.
bool TMmsLogWindow::ComposeCurrent(int pendingId)
{
    const qint64 id = CurrentMessageId();
    if (id == 0) {
        Tell(QStringLiteral("彩信列表为空，无法发送"));
        return false;
    }
    if (!MmsWindowHooks::NewComposer()) {
        Tell(WindowOpeners::NotInstalledText());
        return false;
    }
    QString numbers;
    MmsLoggedContent content;
    const bool read = HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [&] {
        numbers = MmsLogReader::ReadNumbers(Common(), id);
        content = MmsLogReader::ReadContent(Common(), id);
        Common().RecoverEndedSends();
    });
    if (!read)
        return false;
    std::unique_ptr<MmsComposer> composer = MmsWindowHooks::NewComposer()(this);
    if (!composer)
        return false;
    if (pendingId != -1)
        composer->SetPendingId(pendingId);
    composer->AddNumbersToQueue(numbers, false, true);
    // Comes after the numbers are queued, because LoadLogged also recounts the recipients.
    composer->LoadLogged(content);
    composer->ShowModal();
    return true;
}

// The folder is found by the ID in the record, which the base read before it deleted the row.
void TMmsLogWindow::MessageDeleted(const QSqlRecord &message)
{
    // The store holds the program's own copies of the frame files; the user's originals stay.
    DeleteOwnFolderTree(MmsStoreFolder(message.value(QStringLiteral("ID")).toInt()));
}
