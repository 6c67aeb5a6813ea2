/*
 * Moves the settings between save.dat and a model in memory, and holds the conversion rules for
 * their fields. Read builds a model with a fallback for absent keys, and Write stores one back
 * under the same sections. Ports, the retry count and the reminder lead stay as text in the model
 * and become numbers only when written or handed over, each with its own answer to bad input. The
 * chosen server is held twice, as tick flags and as defaultIndex: Tick sets both, while Write goes
 * by the flags.
 */
#include "shell/OptionsModel.h"

#include "core/IniFile.h"
#include "messaging/NetCommonSettings.h"

#include <cmath>

namespace {

// Section names shared by Read and Write. Renaming one cuts off the values already stored under
// the old name, and Read then falls back to its defaults.
const QString ServerKeys = QStringLiteral("Server");
const QString HttpKeys = QStringLiteral("HTTP");
const QString SmsKeys = QStringLiteral("SMS");
const QString SoundKeys = QStringLiteral("Sound");
const QString CallKeys = QStringLiteral("Call");
const QString AlertKeys = QStringLiteral("Alert");

// Surrounding spaces are tolerated, so " 80 " gives 80. Empty text, "80.5" and numbers too large
// for an int give nothing, which leaves the fallback to the caller.
std::optional<int> IntegerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Serves both as the initial reply of a new model and as Read's fallback, so the two agree when
// RevertContent is absent.
const QString OptionsModel::DefaultReply = QStringLiteral("您的短信已经收到，我将尽快回复您。谢谢！");

QString ServerItem::Text() const
{
    return address + QLatin1Char(':') + port;
}

// Text without a colon becomes the address with an empty port, which StoredPort later turns into
// 80. "host:80:1" splits into "host" and "80:1", so an address that itself holds a colon does not
// survive Text followed by FromText.
ServerItem ServerItem::FromText(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, QString()};
    return {text.left(colon), text.mid(colon + 1)};
}

OptionsModel OptionsModel::Read(const TIniFile &saveDat)
{
    OptionsModel model;
    const int count = saveDat.ReadInteger(ServerKeys, QStringLiteral("Count"), 0);
    // Kept as stored, even when it points past the list. The range check below guards only the
    // tick.
    model.defaultIndex = saveDat.ReadInteger(ServerKeys, QStringLiteral("ServerDefault"), -1);
    for (int n = 0; n < count; ++n) {
        const QString number = QString::number(n);
        model.servers.append(
            {saveDat.ReadString(ServerKeys, QStringLiteral("ServerIp") + number, QString()),
             QString::number(saveDat.ReadInteger(ServerKeys, QStringLiteral("ServerPort") + number, 80)), false});
    }
    // With two servers and a ServerDefault of 5 nothing is ticked, and unless a tick is set before
    // the next Write, that call stores -1.
    if (model.defaultIndex >= 0 && model.defaultIndex < model.servers.size())
        model.servers[model.defaultIndex].ticked = true;
    model.onlineUpUrl = saveDat.ReadString(ServerKeys, QStringLiteral("OnlineUpURL"), QString());
    model.onlineMsgUrl = saveDat.ReadString(ServerKeys, QStringLiteral("OnlineMsgURL"), QString());
    model.autoReceiveStatusReport = saveDat.ReadBool(ServerKeys, QStringLiteral("AutoReceiveStatusReport"), false);
    model.useProxy = saveDat.ReadBool(HttpKeys, QStringLiteral("UseProxy"), false);
    model.proxyHost = saveDat.ReadString(HttpKeys, QStringLiteral("ProxyHost"), QString());
    // Read as text, unlike the server ports, so whatever was typed comes back unchanged;
    // ProxyToApply decides whether it is usable.
    model.proxyPort = saveDat.ReadString(HttpKeys, QStringLiteral("ProxyPort"), QString());
    model.proxyUser = saveDat.ReadString(HttpKeys, QStringLiteral("ProxyUser"), QString());
    model.proxyPassword = saveDat.ReadString(HttpKeys, QStringLiteral("ProxyPassWord"), QString());
    model.retryText = QString::number(saveDat.ReadInteger(ServerKeys, QStringLiteral("ErrReSendTimes"), 3));
    model.autoReceive = saveDat.ReadBool(SmsKeys, QStringLiteral("AutoReceive"), false);
    // A file edited by hand may hold any number: 1 becomes 5 and 1000 becomes 300, so the interval
    // starts within the accepted range.
    model.receiveInterval = std::clamp(saveDat.ReadInteger(SmsKeys, QStringLiteral("ReceiveInterval"), 5),
                                       IntervalMinimum, IntervalMaximum);
    model.autoRevert = saveDat.ReadBool(SmsKeys, QStringLiteral("AutoRevert"), false);
    model.revertContent = saveDat.ReadString(SmsKeys, QStringLiteral("RevertContent"), DefaultReply);
    model.divertNum = saveDat.ReadString(SmsKeys, QStringLiteral("DivertNum"), QString());
    model.divertOpen = saveDat.ReadBool(SmsKeys, QStringLiteral("DivertOpen"), false);
    model.hideCallNotify = saveDat.ReadBool(CallKeys, QStringLiteral("HideCallNotify"), false);
    model.hideCallOutNotify = saveDat.ReadBool(CallKeys, QStringLiteral("HideCallOutNotify"), false);
    model.callOutPreNum = saveDat.ReadString(CallKeys, QStringLiteral("CallOutPreNum"), QString());
    model.playMsgReceive = saveDat.ReadBool(SoundKeys, QStringLiteral("PlayMsgReceive"), true);
    model.dayText = QString::number(saveDat.ReadInteger(AlertKeys, QStringLiteral("advanceDay"), 0));
    return model;
}

void OptionsModel::Write(TIniFile &saveDat) const
{
    // Read stops at Count, so numbered keys left from a longer list are ignored after servers are
    // removed.
    saveDat.WriteInteger(ServerKeys, QStringLiteral("Count"), int(servers.size()));
    for (qsizetype n = 0; n < servers.size(); ++n) {
        const QString number = QString::number(n);
        saveDat.WriteString(ServerKeys, QStringLiteral("ServerIp") + number, servers[n].address);
        saveDat.WriteInteger(ServerKeys, QStringLiteral("ServerPort") + number, StoredPort(servers[n].port));
    }
    // Taken from the tick flags and not from defaultIndex, so code that changes a flag directly
    // still gets its choice stored.
    saveDat.WriteInteger(ServerKeys, QStringLiteral("ServerDefault"), TickedIndex());
    saveDat.WriteString(ServerKeys, QStringLiteral("OnlineUpURL"), onlineUpUrl);
    saveDat.WriteString(ServerKeys, QStringLiteral("OnlineMsgURL"), onlineMsgUrl);
    // Text that is no integer is stored as 1 here, whereas Read assumes 3 when the key is absent.
    saveDat.WriteInteger(ServerKeys, QStringLiteral("ErrReSendTimes"), RetryCount(retryText));
    saveDat.WriteBool(ServerKeys, QStringLiteral("AutoReceiveStatusReport"), autoReceiveStatusReport);
    saveDat.WriteBool(HttpKeys, QStringLiteral("UseProxy"), useProxy);
    saveDat.WriteString(HttpKeys, QStringLiteral("ProxyHost"), proxyHost);
    saveDat.WriteString(HttpKeys, QStringLiteral("ProxyPort"), proxyPort);
    saveDat.WriteString(HttpKeys, QStringLiteral("ProxyUser"), proxyUser);
    saveDat.WriteString(HttpKeys, QStringLiteral("ProxyPassWord"), proxyPassword);
    saveDat.WriteBool(SmsKeys, QStringLiteral("AutoReceive"), autoReceive);
    saveDat.WriteInteger(SmsKeys, QStringLiteral("ReceiveInterval"), receiveInterval);
    saveDat.WriteBool(SmsKeys, QStringLiteral("AutoRevert"), autoRevert);
    saveDat.WriteString(SmsKeys, QStringLiteral("RevertContent"), revertContent);
    saveDat.WriteString(SmsKeys, QStringLiteral("DivertNum"), divertNum);
    saveDat.WriteBool(SoundKeys, QStringLiteral("PlayMsgReceive"), playMsgReceive);
    saveDat.WriteBool(CallKeys, QStringLiteral("HideCallNotify"), hideCallNotify);
    saveDat.WriteBool(CallKeys, QStringLiteral("HideCallOutNotify"), hideCallOutNotify);
    saveDat.WriteString(CallKeys, QStringLiteral("CallOutPreNum"), callOutPreNum);
    saveDat.WriteInteger(AlertKeys, QStringLiteral("advanceDay"), Days(dayText));
}

void OptionsModel::Tick(int index)
{
    // An index that matches no item, such as -1, clears every tick, and defaultIndex still takes
    // that value.
    for (qsizetype i = 0; i < servers.size(); ++i)
        servers[i].ticked = i == index;
    defaultIndex = index;
}

int OptionsModel::TickedIndex() const
{
    int ticked = -1;
    // Runs through the whole list without stopping at the first hit: with items 0 and 2 ticked the
    // result is 2.
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (servers[i].ticked)
            ticked = int(i);
    }
    return ticked;
}

std::optional<int> OptionsModel::ServerPort(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 65535)
        return std::nullopt;
    return int(std::trunc(value));
}

int OptionsModel::StoredPort(const QString &text)
{
    // Stricter than ServerPort about fractions: "8080.5" is no integer and yields 80, where
    // ServerPort gives 8080.
    return IntegerOf(text).value_or(80);
}

int OptionsModel::RetryCount(const QString &text)
{
    return IntegerOf(text).value_or(1);
}

int OptionsModel::Days(const QString &text)
{
    return IntegerOf(text).value_or(0);
}

bool OptionsModel::IntervalAccepted(const QString &text)
{
    // Zero stands in for unreadable text and lies below the minimum, so such text is refused by
    // the same range test.
    const int value = IntegerOf(text).value_or(0);
    return value >= IntervalMinimum && value <= IntervalMaximum;
}

QString OptionsModel::CutReply(const QString &text)
{
    // Counted in characters as the user sees them, so a surrogate pair counts one.
    qsizetype end = 0;
    // The end counts UTF-16 units while count counts characters: 69 plain characters and one
    // surrogate pair give a cut at 71 units. A high surrogate at the very end advances by one,
    // which keeps the end inside the text.
    for (int count = 0; end < text.size() && count < ReplyLimit; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

ProxyHandOver OptionsModel::ProxyToApply() const
{
    const std::optional<int> port = IntegerOf(proxyPort);
    // Any failed condition yields the default hand-over with an empty host and port 0, so a
    // half-filled proxy is not passed on. A host of spaces alone counts as empty.
    if (!useProxy || proxyHost.trimmed().isEmpty() || !port || *port < 0 || *port > 65535)
        return {};
    return {proxyHost, *port, proxyUser, proxyPassword};
}

QString OptionsModel::NoticeAddress() const
{
    return NoticeIndexUrl(onlineMsgUrl);
}
