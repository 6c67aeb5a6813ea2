#include "records/CustomerPick.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/RecipientQueue.h"
#include "core/WindowOpeners.h"

#include <QSqlQuery>

std::optional<qint64> PickCustomer(TCommon &common, QWidget *owner, const std::function<void(const QString &)> &inform)
{
    const auto &pick = WindowOpeners::Factories().PickContacts;
    if (!pick) {
        inform(WindowOpeners::NotInstalledText());
        return std::nullopt;
    }
    std::optional<qint64> customer;
    try {
        pick(owner, [&](const QString &filter) {
            QSqlQuery query = common.ExecSql(QStringLiteral("select 编号 from addrbook")
                                             + RecipientQueue::MarkedOnly(filter) + QStringLiteral(" order by 编号"));
            if (query.next())
                customer = query.value(0).toLongLong();
        });
    } catch (const SqlError &error) {
        inform(ListMessage::LoadFailed + error.Text());
        return std::nullopt;
    }
    return customer;
}
