#pragma once
// "选择客户" of the order and work-order editors: the contact list as a modal picker, whose
// current contact becomes the customer.

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TCommon;

// The picked contact's 编号; nothing when the picker was cancelled or its list was empty
// (inform then says so).
std::optional<qint64> PickCustomer(TCommon &common, QWidget *owner, const std::function<void(const QString &)> &inform);
