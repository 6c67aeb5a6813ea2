#pragma once
// The gateway's settings in save.dat: the keys and defaults the settings dialog writes.

#include <QString>

class TIniFile;

struct NetCommonSettings
{
    bool autoReceive = false;            // SMS/AutoReceive
    bool autoReceiveStatusReport = false; // Server/AutoReceiveStatusReport
    int receiveIntervalMinutes = 5;      // SMS/ReceiveInterval
    bool playReceiveSound = true;        // Sound/PlayMsgReceive
    int retryCount = 3;                  // Server/ErrReSendTimes
    QString noticeUrl;                   // Server/OnlineMsgURL, with NoticeIndexPath appended
    int ctiPort = 9876;                  // CTIServer/Port
    bool hideCallNotify = false;         // Call/HideCallNotify
    bool hideCallOutNotify = false;      // Call/HideCallOutNotify
    QString callOutPreNum;               // Call/CallOutPreNum
};

inline constexpr char NoticeIndexPath[] = "/software/imnotify/client-improduct.html";

// The notice index URL for the configured address; empty when none is set.
QString NoticeIndexUrl(const QString &onlineMsgUrl);
// Reads the settings (the scrambled sections of save.dat) in the order the module applies them.
NetCommonSettings ReadNetCommonSettings(const TIniFile &saveDat);
