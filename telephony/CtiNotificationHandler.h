#pragma once
// Turns the datagrams of the CTI server that arrive on the client's listening port into the
// client's state and into signals the call windows and notices connect to. Only datagrams from
// the CTI server's address and port are accepted. Runs on the main thread.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class CtiClient;

class CtiNotificationHandler : public QObject
{
    Q_OBJECT
public:
    explicit CtiNotificationHandler(CtiClient &client, QObject *parent = nullptr);

    // The read handler of the listening UDP server.
    void Handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);

    // Click on the text of an incoming-call / outgoing-call notice.
    void OnIncomingNoticeClick(const QString &number, const QString &callLogId);
    void OnOutgoingNoticeClick(const QString &number, const QString &callLogId);

    // The number and call-log id of the last incoming-call notice.
    QString LastNoticeNumber;
    QString LastNoticeCallLogId;

signals:
    // Open a new incoming-call window for the call.
    void IncomingCall(const QString &number, const QString &callLogId);
    // Show the incoming-call notice (kind 88, "来电提示", 20 seconds) instead of the window.
    void IncomingCallNotice(const QString &number, const QString &callLogId);
    // Show the dial window for a call set up on the user's line; the id may be empty.
    void OutgoingCall(const QString &number, const QString &callLogId);
    // Show the outgoing-call notice (kind 88, "去电提示", 20 seconds) instead of the dial window.
    void OutgoingCallNotice(const QString &number, const QString &callLogId);

private:
    bool FromServer(const QHostAddress &sender, quint16 senderPort) const;
    void CallIn(const QString &text);
    void CallOut(const QString &text);

    CtiClient &client_;
};
