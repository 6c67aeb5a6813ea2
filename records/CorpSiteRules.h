#pragma once
// What the channel browser loads and shows: http(s) pages only, and the blank page it starts on,
// so a stored or linked address can never open a local file or start a program. No widgets.

#include <QString>
#include <QUrl>

namespace CorpSiteRules {

inline const QString BlankAddress = QStringLiteral("about:blank");
inline const QString RefusedText = QStringLiteral("只能打开以http://或https://开头的网址：");

// What is wrong with a channel address typed for saving; empty when it may be saved (an empty
// address too: such a channel opens nothing).
QString AddressProblem(const QString &address);
// Whether the browser may load the address.
bool MayLoad(const QUrl &url);
// The page the home button opens: the blank page for an empty or blank home address, else the
// home address as a web address (invalid when it is none).
QUrl HomeUrl(const QString &homeAddress);
// The progress bar's position for a load's progress: back to 0 near the end, so a loaded page
// shows an empty bar.
int ShownProgress(int progress, int maximum = 100);

} // namespace CorpSiteRules
