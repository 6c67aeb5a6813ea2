#pragma once
// The printed order: every line of one order number with its customer, product, money and
// points, and the order's money totals. No widgets.

#include "records/RecordReport.h"

#include <QList>
#include <QVariantMap>

// The report of an order's lines (orders_v rows of one OrderId, each as field name → value).
RecordReport OrderReport(const QList<QVariantMap> &lines);
