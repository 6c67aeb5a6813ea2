#pragma once
// The machine-local settings of save.dat as the settings dialog edits them, apart from its
// widgets: read with the keys' defaults, written back on "确定", and the rules of its fields.

#include <QList>
#include <QString>

#include <optional>

class TIniFile;

struct ServerItem
{
    QString address;
    QString port;
    bool ticked = false;

    // "address:port"
    QString Text() const;
    // Split at the first ":" (the text after it may hold more).
    static ServerItem FromText(const QString &text);
};

// What the running service client gets for the proxy.
struct ProxyHandOver
{
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool operator==(const ProxyHandOver &) const = default;
};

class OptionsModel
{
public:
    static constexpr int IntervalMinimum = 5;
    static constexpr int IntervalMaximum = 300;
    static constexpr int ReplyLimit = 70;
    static const QString DefaultReply;

    QList<ServerItem> servers;
    // The marked server, -1 when none; decides whether adding a server marks one.
    int defaultIndex = -1;
    QString onlineUpUrl;
    QString onlineMsgUrl;
    QString retryText = QStringLiteral("3");
    bool autoReceiveStatusReport = false;
    bool useProxy = false;
    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QString proxyPassword;
    bool autoReceive = false;
    int receiveInterval = 5;
    bool autoRevert = false;
    QString revertContent = DefaultReply;
    QString divertNum;
    bool divertOpen = false;
    bool playMsgReceive = true;
    bool hideCallNotify = false;
    bool hideCallOutNotify = false;
    QString callOutPreNum;
    QString dayText = QStringLiteral("0");

    static OptionsModel Read(const TIniFile &saveDat);
    // Everything "确定" writes; DivertOpen is the forwarding button's alone.
    void Write(TIniFile &saveDat) const;

    // Ticks only item index; the default index follows.
    void Tick(int index);
    // The last ticked item, -1 when none.
    int TickedIndex() const;

    // The port text read as a number, the fraction dropped; nothing when it is not one.
    static std::optional<int> ServerPort(const QString &text);
    // The stored port of an item: 80 when its text is not an integer.
    static int StoredPort(const QString &text);
    // The retry count: 1 when the text is not an integer.
    static int RetryCount(const QString &text);
    // The reminder lead: 0 when the text is not an integer.
    static int Days(const QString &text);
    // Whether the interval text is a number the spin box takes.
    static bool IntervalAccepted(const QString &text);
    // The first ReplyLimit characters; a Chinese character counts one.
    static QString CutReply(const QString &text);
    // The proxy only when switched on with a host and a numeric port; else an empty one.
    ProxyHandOver ProxyToApply() const;
    // The notice index address of the running messaging layer.
    QString NoticeAddress() const;
};
