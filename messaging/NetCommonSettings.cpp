/*
 * Reads the gateway's options from the save.dat object into one plain struct and returns it;
 * nothing is applied or written back here. The fallback handed over with a key is the initial
 * value of the matching struct member, or an empty text for the strings.
 */
#include "messaging/NetCommonSettings.h"

#include "core/IniFile.h"

QString NoticeIndexUrl(const QString &onlineMsgUrl)
{
    // The path begins with a slash, so it is appended to the address as it stands. Without an
    // address the result stays empty instead of becoming a bare path.
    return onlineMsgUrl.isEmpty() ? QString() : onlineMsgUrl + QLatin1String(NoticeIndexPath);
}

NetCommonSettings ReadNetCommonSettings(const TIniFile &saveDat)
{
    // An untouched instance supplies the fallbacks, so a default such as 3 retries or port 9876 is
    // changed in the struct alone.
    const NetCommonSettings defaults;
    NetCommonSettings settings;
    const QString sms = QStringLiteral("SMS");
    const QString server = QStringLiteral("Server");
    const QString call = QStringLiteral("Call");
    settings.autoReceive = saveDat.ReadBool(sms, QStringLiteral("AutoReceive"), defaults.autoReceive);
    settings.autoReceiveStatusReport =
        saveDat.ReadBool(server, QStringLiteral("AutoReceiveStatusReport"), defaults.autoReceiveStatusReport);
    settings.receiveIntervalMinutes =
        saveDat.ReadInteger(sms, QStringLiteral("ReceiveInterval"), defaults.receiveIntervalMinutes);
    settings.playReceiveSound =
        saveDat.ReadBool(QStringLiteral("Sound"), QStringLiteral("PlayMsgReceive"), defaults.playReceiveSound);
    settings.retryCount = saveDat.ReadInteger(server, QStringLiteral("ErrReSendTimes"), defaults.retryCount);
    settings.noticeUrl = NoticeIndexUrl(saveDat.ReadString(server, QStringLiteral("OnlineMsgURL"), QString()));
    settings.ctiPort = saveDat.ReadInteger(QStringLiteral("CTIServer"), QStringLiteral("Port"), defaults.ctiPort);
    settings.hideCallNotify = saveDat.ReadBool(call, QStringLiteral("HideCallNotify"), defaults.hideCallNotify);
    settings.hideCallOutNotify =
        saveDat.ReadBool(call, QStringLiteral("HideCallOutNotify"), defaults.hideCallOutNotify);
    settings.callOutPreNum = saveDat.ReadString(call, QStringLiteral("CallOutPreNum"), QString());
    return settings;
}
