#pragma once
// The status-report window's rules without the window: its filter by business kind, the names
// of the kinds, and what a resend puts into the recipient queue and the composer.

#include "core/WindowOpeners.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class RecipientListQuery;
class TCommon;

namespace StatusReportResend {

// "select * from StatusReport where (" + condition + ") and userId=" + the quoted user: kind 1
// SMS and WAP push, 2 fax, 3 voice, anything else every kind.
QString FilterSql(int kind, const QString &userId);
// 1 短信, 2 WapPush, 3 语音, 4 传真, 5 彩信; the number itself for anything else.
QString BusinessName(int businessKind);

struct WapContent
{
    QString text;
    QString address;
};
// A logged WAP push: text + "(WAP网址:" + address + ")"; without the marker the whole content is
// the text and the address is empty.
WapContent SplitWapContent(const QString &content);

// Puts into the composer's list the recipients the user logged with the sequence number: SMS and
// WAP push from SendLogNumbers' ClientSeq lists, fax from FaxSendLogNumbers. Only his own rows,
// queued under his id: a ClientSeq repeats on other PCs and every month.
void QueueSmsRecipients(TCommon &common, const RecipientListQuery &list, std::uint32_t clientSeq);
void QueueFaxRecipients(TCommon &common, const RecipientListQuery &list, std::uint32_t clientSeq);

// The composer's setup from the smssendlog entry: content and note, WAP push split off when the
// note is "WAPPUSH" (any case); empty content when the entry is gone.
SmsSendSetup SmsSetupFromLog(TCommon &common, qint64 logId);

struct FaxDocument
{
    QString path;
    qint64 size = 0;
};
struct FaxResendContent
{
    bool found = false;
    QString title;
    QString content;
    QString senderName;
    QString receiverName;
    QList<FaxDocument> documents;
    // Logged documents no longer on disk.
    QStringList missing;
};
// The paths of a FaxSendLog document list (a path list), empty items left out.
QStringList FaxDocumentPaths(const QString &pathList);
FaxResendContent FaxContentFromLog(TCommon &common, qint64 logId);

} // namespace StatusReportResend

// What the fax composer offers for a resend; the status-report window fills it when the
// registered fax window implements it.
class FaxResendTarget
{
public:
    virtual ~FaxResendTarget() = default;
    virtual void FillFromLog(const StatusReportResend::FaxResendContent &content) = 0;
};
