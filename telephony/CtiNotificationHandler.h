#pragma once
// Turns the datagrams of the CTI server that arrive on the client's listening port into the
// client's state, the call windows and the call notices. A call shows exactly one of the two:
// its window, or, when the settings ask for notices, its notice, whose click brings the window.
// Datagrams are accepted from the CTI server's address, whatever port they leave from. Runs on
// the main thread.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class CtiClient;

class CtiNotificationHandler : public QObject
{
    Q_OBJECT
public:
    // Brings up the window of a call (number, call-log id).
    using CallWindow = std::function<void(const QString &number, const QString &callLogId)>;

    explicit CtiNotificationHandler(CtiClient &client, QObject *parent = nullptr);

    // The incoming-call and dial windows, installed by their subsystem; while one is not
    // installed, its calls show the notice only.
    CallWindow IncomingCallWindow;
    CallWindow OutgoingCallWindow;

    // The read handler of the listening UDP server.
    void Handle(const QByteArray &datagram, const QHostAddress &sender);

    // Click on the text of an incoming-call / outgoing-call notice.
    void OnIncomingNoticeClick(const QString &number, const QString &callLogId);
    void OnOutgoingNoticeClick(const QString &number, const QString &callLogId);

    // The number and call-log id of the last incoming-call notice.
    QString LastNoticeNumber;
    QString LastNoticeCallLogId;

signals:
    // Show the incoming-call notice (kind 88, "来电提示", 20 seconds) instead of the window.
    void IncomingCallNotice(const QString &number, const QString &callLogId);
    // Show the outgoing-call notice (kind 88, "去电提示", 20 seconds) instead of the dial window;
    // the id may be empty.
    void OutgoingCallNotice(const QString &number, const QString &callLogId);

private:
    bool FromServer(const QHostAddress &sender) const;
    void CallIn(const QString &text);
    void CallOut(const QString &text);

    CtiClient &client_;
};
