#pragma once
// The main window's and the list windows' commands for the personalised SMS and the recharge
// dialog: each creates its dialog, runs it modally and frees it.

#include <QString>
#include <QStringList>

class QWidget;

namespace SmsCommands {

// "发送个性化短信": the Excel tab, nothing prepared.
void SendPersonalisedSms(QWidget *parent);
// The contact list's "给所有选中记录发送专项短信": contactWhere is its current filter clause
// (beginning " where 1=1 ").
void SendPersonalisedSmsToContacts(QWidget *parent, const QString &contactWhere);
// The order ("Order") and work-order ("Work") lists' "给选中记录发送专项短信": the chosen ids
// (unquoted) and the owner filter (empty or a user id).
void SendPersonalisedSmsToRecords(QWidget *parent, const QString &kind, const QStringList &recordIds,
                                  const QString &owner);
// "帐户充值(&C)"; purchasePage is where cards are bought (TMainForm::CardPurchasePage).
void RechargeAccount(QWidget *parent, const QString &purchasePage);

} // namespace SmsCommands
