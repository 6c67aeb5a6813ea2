#pragma once
// The main thread's part of an online-notice check: the notices go into Notify, and only then
// is their version recorded, so that notices which failed to be stored are fetched again.

#include "messaging/NoticeFetch.h"

#include <functional>

class QTimer;
class TCommon;

namespace Notices {

// Interval of the notice timer after a check that stored nothing.
inline constexpr int RecheckIntervalMs = 600000;

// Inserts one Notify row per notice for the current user, then writes the version. Throws
// SqlError (nothing stored, version unchanged).
void StoreRows(TCommon &common, const Batch &batch);

struct DeliverActions
{
    std::function<void()> OpenViewer;
    // The timed notice "无新通知" of an interactive check.
    std::function<void(const QString &text)> ShowNoNewNotice;
    std::function<void(const QString &text)> SetStatusText;
};

// The hand-over: stores the batch, re-arms the timer when nothing was stored, opens the viewer
// when asked for or when notices came. True when notices were stored.
bool Deliver(TCommon &common, QTimer &boardTimer, const Batch &batch, bool interactive,
             const DeliverActions &actions);

} // namespace Notices
