/*
 * Runs the personalised SMS and recharge dialogs for callers that pass only plain values.
 * Recipients must be prepared before exec, which blocks until the dialog closes; its result is
 * dropped, so callers learn nothing of the outcome.
 */
#include "messaging/SmsCommands.h"

#include "messaging/ChargeUpForm.h"
#include "messaging/SpSmsCreateForm.h"

namespace SmsCommands {

void SendPersonalisedSms(QWidget *parent)
{
    TSpSMSCreate form(parent);
    form.exec();
}

void SendPersonalisedSmsToContacts(QWidget *parent, const QString &contactWhere)
{
    TSpSMSCreate form(parent);
    form.PrepareForContacts(contactWhere);
    form.exec();
}

void SendPersonalisedSmsToRecords(QWidget *parent, const QString &kind, const QStringList &recordIds,
                                  const QString &owner)
{
    TSpSMSCreate form(parent);
    form.PrepareForRecords(kind, recordIds, owner);
    form.exec();
}

void RechargeAccount(QWidget *parent, const QString &purchasePage)
{
    TChargeUpForm form(parent, nullptr, purchasePage);
    form.exec();
}

} // namespace SmsCommands
