/*
 * Fills the shared message log window with the tables, captions and search fields of voice
 * messages, and adds what is special to voice: stored voice files and the resend. Resend gathers
 * the current row and its recipients into a VoiceResendSetup and passes it through RunComposer to
 * the function held by VoiceResendComposer. That function must be registered before a resend can
 * open a composer. Its result decides whether Resend removes the stored voice, while
 * MessageDeleted removes the file along with a deleted pending row.
 */
#include "media-messages/VoiceSendLogForm.h"

#include "core/Common.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "media-messages/MediaSendLog.h"
#include "messaging/HandlerErrors.h"

#include <QFile>
#include <QFileInfo>

QPointer<TVoiceSendLogForm> VoiceSendLogForm;

// Returns a reference, so the same call serves to register the composer and to run it. The
// function-local static is built on the first call, so registration does not depend on the
// initialisation order of globals in other files.
std::function<bool(QWidget *owner, const VoiceResendSetup &setup)> &VoiceResendComposer()
{
    static std::function<bool(QWidget *, const VoiceResendSetup &)> composer;
    return composer;
}

// Static because the constructor calls it while preparing the base class argument, before any part
// of this object exists.
MessageLogSettings TVoiceSendLogForm::VoiceLogSettings()
{
    MessageLogSettings settings;
    settings.objectName = QStringLiteral("VoiceSendLogForm");
    settings.caption = QStringLiteral("语音");
    settings.sentTitle = QStringLiteral("已发送语音");
    settings.pendingTitle = QStringLiteral("待发语音");
    settings.tables = {QStringLiteral("VoiceSendLog"), QStringLiteral("VoiceSendLogNumbers"), QStringLiteral("电话号码"),
                       QStringLiteral("移动电话1")};
    settings.listCaption = QStringLiteral("语音发送列表");
    settings.numbersCaption = QStringLiteral("电话号码列表");
    settings.logColumns = {{QStringLiteral("语音标题"), QStringLiteral("语音标题"), 201},
                           {QStringLiteral("文本内容"), QStringLiteral("文本内容"), 400},
                           {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 120}};
    settings.numberColumns = {{QStringLiteral("姓名"), QStringLiteral("姓名"), 99},
                              {QStringLiteral("电话号码"), QStringLiteral("电话号码"), 109},
                              {QStringLiteral("单位"), QStringLiteral("单位"), 129}};
    settings.searchFields = {
        MakeSearchField(QStringLiteral("语音标题"), QStringLiteral("语音标题"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime,
                        SearchDateTag::ByDay),
        MakeSearchField(QStringLiteral("文本内容"), QStringLiteral("文本内容"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("语音文件"), QStringLiteral("语音文件"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("状态"), QStringLiteral("状态"), SearchFieldKind::Integer)};
    settings.numberSearchFields = {
        MakeSearchField(QStringLiteral("姓名"), QStringLiteral("姓名"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("单位"), QStringLiteral("单位"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("电话号码"), QStringLiteral("电话号码"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("ClientSeq"), QStringLiteral("ClientSeq"), SearchFieldKind::Integer)};
    settings.searchCaption = QStringLiteral("语音查询(&S)");
    settings.bottomKey = QStringLiteral("VoiceSendLog2");
    return settings;
}

TVoiceSendLogForm::TVoiceSendLogForm(ListSession &session, TCommon &common, bool sentView, QWidget *parent,
                                     QString settingsFile)
    : TMessageLogWindow(session, common, VoiceLogSettings(), sentView, parent, std::move(settingsFile))
{
    FormCreate();
}

void TVoiceSendLogForm::Resend()
{
    const QSqlRecord message = CurrentMessage();
    if (message.isEmpty()) {
        Tell(QStringLiteral("语音列表为空，无法发送"));
        return;
    }
    VoiceResendSetup setup;
    setup.numbers = ToCommaText(NumbersOfCurrent());
    setup.title = message.value(QStringLiteral("语音标题")).toString();
    setup.text = message.value(QStringLiteral("文本内容")).toString();
    // -1 marks a resend from the sent view, where there is no pending row to replace.
    setup.pendingId = SentView() ? -1 : message.value(QStringLiteral("ID")).toLongLong();
    // A path whose file is gone is reported, but the resend goes on with an empty voiceFile, so
    // the title, text and numbers still reach the composer.
    const QString stored = message.value(QStringLiteral("语音文件")).toString();
    if (!stored.isEmpty()) {
        if (QFileInfo(stored).isFile())
            setup.voiceFile = stored;
        else
            Tell(QStringLiteral("找不到语音文件:") + stored);
    }
    Common().RecoverEndedSends();
    // Sent again or saved with a copy of its own: the stored voice has served.
    if (RunComposer(setup) && !setup.voiceFile.isEmpty())
        QFile::remove(setup.voiceFile);
}

// Only a row in the Pending state takes its file along; for another state the file stays on disk.
void TVoiceSendLogForm::MessageDeleted(const QSqlRecord &message)
{
    const QString stored = message.value(QStringLiteral("语音文件")).toString();
    if (message.value(QStringLiteral("状态")).toInt() == MediaLogState::Pending && !stored.isEmpty())
        QFile::remove(stored);
}

// Returns false also when no composer is registered; Resend then leaves the stored file in place.
bool TVoiceSendLogForm::RunComposer(const VoiceResendSetup &setup)
{
    if (!VoiceResendComposer()) {
        Tell(WindowOpeners::NotInstalledText());
        return false;
    }
    return VoiceResendComposer()(this, setup);
}
