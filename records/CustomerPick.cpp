/*
 * Runs the installed contact picker and returns the id it reports through a callback.
 */
#include "records/CustomerPick.h"

#include "core/WindowOpeners.h"

std::optional<qint64> PickCustomer(TCommon &, QWidget *owner, const std::function<void(const QString &)> &inform)
{
    const auto &pick = WindowOpeners::Factories().PickCurrentContact;
    if (!pick) {
        inform(WindowOpeners::NotInstalledText());
        return std::nullopt;
    }
    // Still 0 after an accepted pick means there was no current contact, which is told; a cancel
    // returns silently.
    qint64 customer = 0;
    if (!pick(owner, [&customer](qint64 contactId) { customer = contactId; }))
        return std::nullopt;
    if (customer == 0) {
        inform(QStringLiteral("当前记录为空，无法操作"));
        return std::nullopt;
    }
    return customer;
}
