// The hand-over of a notice check on the main thread, with the windows it opens.

#include "core/Common.h"
#include "messaging/Broad.h"
#include "messaging/NetCommon.h"
#include "messaging/NoticeStore.h"

void TNetCommon::StoreNotices(const QStringList &texts, const QList<int> &levels, int version, bool interactive)
{
    if (!Common)
        return;
    Notices::DeliverActions actions;
    actions.OpenViewer = [] { new TBroad(nullptr); };
    actions.ShowNoNewNotice = [](const QString &text) { TCommon::ShowTimedNotice(QString(), text, 5); };
    actions.SetStatusText = [](const QString &text) { Common->SetStatusText(text, 1); };
    Notices::Deliver(*Common, BoardTimer, Notices::Batch{texts, levels, version}, interactive, actions);
}
