#pragma once
// The SMS composer's messages and status texts.

#include "core/ListQuery.h"
#include "core/SendHolds.h"

#include <QString>
#include <QStringList>

namespace SmsMessage {
inline const QString EmptyContent = QStringLiteral("请先输入短信内容");
inline const QString EmptyList = QStringLiteral("发送列表为空，无法发送");
inline const QString EnterWapUrl = QStringLiteral("请输入要发送的WAP网址");
inline const QString OverBalance = QStringLiteral("发送所需金额超出帐户余额，请先减少发送的条数再进行发送");
inline const QString NoPushNumber = QStringLiteral("发送列表为空或者不包含移动手机号码（WAP短信只能发给移动手机）");
inline const QString NoNumber = QStringLiteral("发送列表为空。请先添加要发送的手机号码，再进行发送");
inline const QString NothingToSave = QStringLiteral("发送列表和短信内容都为空，无法保存");
inline const QString InvalidTyped = QStringLiteral("号码列表里包含有无效的号码，请重新输入该号码");
inline const QString InvalidNumberSuffix = QStringLiteral("\r\n无效的手机号码");
inline const QString NoPushForInteractive = QStringLiteral("互动短信无法发送WapPush");
inline const QString Sent = QStringLiteral("短信发送成功");
inline const QString SendEnded = QStringLiteral("短信发送结束");
inline const QString SendFailed = QStringLiteral("短信发送失败");
inline const QString ScheduleTooEarly = QStringLiteral("预定的发送时间要大于当前的时间，请重新选择时间");
// Prefixes of a database or gateway error's text.
inline const QString SaveFailed = QStringLiteral("保存失败，原因：");
inline const QString DeleteFailed = QStringLiteral("删除失败，原因：");
inline const QString QueryFailed = ListMessage::LoadFailed;
inline const QString BalanceFailed = QStringLiteral("余额查询失败，原因：");
// Above the numbers that went out and were written ahead but lack their sequence numbers.
inline const QString WithoutSequence = QStringLiteral("以下号码已经发出并记入发送记录，但记录里没有它们的发送序号，收不到它们的状态报告：");
} // namespace SmsMessage

// The end message of a send that failed in part or was stopped; empty after a full success.
// othersUnsent: the list keeps numbers that failed or were not sent (not only those the end
// message names on its own).
QString SmsSendEndMessage(bool failureNoted, bool stopped, bool othersUnsent = true);
// The numbers an end message names: those whose answer was lost, the queue rows gone under the
// run, and the held numbers the user chose not to send again (as the question told them). Empty
// when none.
QString SmsEndNumbers(const QStringList &unknown, const QStringList &vanished, const HeldNumbers &heldLeftOut);
// The question after a failed send of the message at place ("2-1": batch and segment, "3": a
// row). After no reply, or another result that leaves it open, the message may have gone out,
// and the question says so.
QString SmsRetryQuestion(const QString &place, const QString &errorText, int code, bool mayHaveGone);
// The end message of a send that a failed log statement stopped: "短信发送失败" when nothing went,
// else "短信发送被终止" (or "短信发送结束" when it ran to its end) with the failure. The numbers
// go in the list below it (SmsLoggedNumbers).
QString SmsLogFailureMessage(const QString &error, bool sentAnything, bool ranToEnd);
// The numbers a send stopped by a failed log write sent, each named once: those logged, then
// those written ahead whose log lacks the sequence numbers (status reports cannot find them).
// Empty when none went.
QString SmsLoggedNumbers(const QStringList &logged, const QStringList &withoutSequence);
// Status-bar text while a segment goes out.
QString SmsSendingStatus(int position, int maximum);
