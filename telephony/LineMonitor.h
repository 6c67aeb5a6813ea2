#pragma once
// The live state of every telephone line: one row per line of the table Lines, updated from
// the line-state datagrams of the line PCs. Line states are subscribed while the monitor is
// active and unsubscribed otherwise; only datagrams sent from a line PC's address are taken.

#include "telephony/LineStateDatagram.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QHostInfo;
class QStandardItemModel;
class QUdpSocket;
class TCommon;

struct LineRow
{
    QString cardId;
    int lineNo = 0;
    QString clientIp;
};

class LineMonitor : public QObject
{
    Q_OBJECT
public:
    enum Column { CardIdColumn, LineNoColumn, DirectionColumn, StateColumn, NumberColumn, ClientIpColumn, ColumnCount };

    // The requests of the CTI client that start and stop the line states of one line PC.
    struct Subscriber
    {
        std::function<void(const QString &address)> subscribe;
        std::function<void(const QString &address)> unsubscribe;
    };

    LineMonitor(const QList<LineRow> &lines, Subscriber subscriber, QObject *parent = nullptr);
    // Unsubscribes when still subscribed.
    ~LineMonitor() override;

    // "select a.* from lines a" in table order. Throws SqlError.
    static QList<LineRow> ReadLines(TCommon &common);

    QStandardItemModel *Model() const { return model_; }
    // Distinct line PC addresses (letter case ignored), in table order.
    const QStringList &LinePcAddresses() const { return addresses_; }

    // Receives line states on the port; false when the port cannot be bound.
    bool Listen(quint16 port);
    // The bound port; 0 when not listening.
    quint16 LocalPort() const;
    // Stops receiving and unsubscribes.
    void Close();
    // Subscribes when it becomes active, unsubscribes when it stops being active; each line PC
    // once per change.
    void SetActive(bool active);
    bool IsSubscribed() const { return subscribed_; }

    bool IsFromLinePc(const QHostAddress &sender) const;
    // Updates every row of the datagram's device code and channel; no row is added.
    void Apply(const LineStateDatagram &datagram);
    // The channel number of the row ("通道号"); -1 for no row.
    int ChannelOfRow(int row) const;

private slots:
    void LinePcLookedUp(const QHostInfo &info);

private:
    void ReadPendingDatagrams();
    void ResolveLinePcs();

    QStandardItemModel *model_;
    QStringList addresses_;
    QList<QHostAddress> linePcHosts_;
    Subscriber subscriber_;
    QUdpSocket *socket_ = nullptr;
    bool subscribed_ = false;
};
