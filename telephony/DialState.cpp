#include "telephony/DialState.h"

#include "telephony/CtiTexts.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Only the path and query of the search are fixed; the engine is ours to choose.
const QString SearchEngine = QStringLiteral("https://cn.bing.com/search");

} // namespace

void DialState::StartDial()
{
    DialEnabled = false;
    Label = QStringLiteral("正在呼出..");
}

std::optional<QString> DialState::Result(int code, const QString &callLogId)
{
    if (code == CtiSuccess) {
        // The accepted request has no id yet: keep waiting for the server's report.
        if (!callLogId.isEmpty())
            FollowCall(callLogId);
        return std::nullopt;
    }
    DialEnabled = true;
    Label.clear();
    return CtiResultText(code);
}

void DialState::FollowCall(const QString &callLogId)
{
    Label = QStringLiteral("呼出成功");
    NoteEnabled = true;
    DialEnabled = false;
    CurrentCallId = callLogId;
}

void DialState::HangUp()
{
    Label.clear();
    NoteEnabled = false;
    CurrentCallId.clear();
    DialEnabled = true;
}

bool IsDialCharacter(QChar character)
{
    return (character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('*')
        || character == QLatin1Char('#');
}

QString NumberSearchUrl(const QString &number)
{
    QUrl url(SearchEngine);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hl"), QStringLiteral("zh-CN"));
    query.addQueryItem(QStringLiteral("btnI"), QStringLiteral("q"));
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(number)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
