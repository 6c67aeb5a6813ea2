#pragma once
// "选择客户" of the order and work-order editors: the contact list as a modal picker, whose first
// ticked contact becomes the customer.

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TCommon;

// The picked contact's 编号; nothing when the picker was cancelled, nothing was ticked, or the
// look-up failed (inform then says why).
std::optional<qint64> PickCustomer(TCommon &common, QWidget *owner, const std::function<void(const QString &)> &inform);
