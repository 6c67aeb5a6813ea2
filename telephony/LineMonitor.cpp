/*
 * Keeps a table model of telephone lines up to date from UDP datagrams. The constructor builds one
 * row per line and collects the distinct client addresses, which serve two purposes: SetActive
 * sends its requests to them, and a datagram is dropped unless its sender matches one. Matching
 * datagrams go from ReadPendingDatagrams to Apply, which rewrites the cells of the line. Listen
 * ends a current subscription, so SetActive(true) has to follow it.
 */
#include "telephony/LineMonitor.h"

#include "core/Common.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QUdpSocket>

namespace {

// Same order as the Column enum, with one caption for each value below ColumnCount.
const char *const LineMonitorCaptions[] = {"设备编码", "通道号", "呼叫方向", "通话状态", "通话号码", "客户端IP"};

} // namespace

LineMonitor::LineMonitor(const QList<LineRow> &lines, Subscriber subscriber, QObject *parent)
    : QObject(parent)
    , model_(new QStandardItemModel(0, ColumnCount, this))
    , subscriber_(std::move(subscriber))
{
    for (int column = 0; column < ColumnCount; ++column)
        model_->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(LineMonitorCaptions[column]));
    for (const LineRow &line : lines) {
        QList<QStandardItem *> items;
        items << new QStandardItem(line.cardId) << new QStandardItem(QString::number(line.lineNo));
        // Apply writes through item(), which is null for a cell without an item, so the empty
        // cells get theirs now.
        for (int column = DirectionColumn; column < ColumnCount; ++column)
            items << new QStandardItem;
        for (QStandardItem *item : items)
            item->setEditable(false);
        model_->appendRow(items);
        const QString address = line.clientIp.trimmed();
        // Several lines on one PC add its address once, so it gets one request per change. A line
        // without an address keeps its row.
        if (!address.isEmpty() && !addresses_.contains(address, Qt::CaseInsensitive))
            addresses_ << address;
    }
    ResolveLinePcs();
}

LineMonitor::~LineMonitor()
{
    SetActive(false);
}

QList<LineRow> LineMonitor::ReadLines(TCommon &common)
{
    QList<LineRow> lines;
    QSqlQuery query = common.ExecSql(QStringLiteral("select a.* from lines a"));
    while (query.next()) {
        lines << LineRow{query.value(QStringLiteral("cardId")).toString(), query.value(QStringLiteral("iLineNo")).toInt(),
                         query.value(QStringLiteral("ClientIP")).toString()};
    }
    return lines;
}

// Names are looked up once without waiting; their datagrams count as soon as the answer is in.
void LineMonitor::ResolveLinePcs()
{
    for (const QString &address : std::as_const(addresses_)) {
        const QHostAddress literal(address);
        // A text that parses as an IP address needs no lookup; for a host name the parsed address
        // is null.
        if (!literal.isNull()) {
            linePcHosts_ << literal;
            continue;
        }
        // A named slot: a functor's slot object outlives a monitor closed before the answer.
        QHostInfo::lookupHost(address, this, SLOT(LinePcLookedUp(QHostInfo)));
    }
}

void LineMonitor::LinePcLookedUp(const QHostInfo &info)
{
    // A PC with several addresses is accepted from each of them; a failed lookup brings an empty
    // list and adds nothing.
    linePcHosts_ << info.addresses();
}

bool LineMonitor::Listen(quint16 port)
{
    // Lets Listen be called again: the old socket is gone before the new one binds.
    Close();
    socket_ = new QUdpSocket(this);
    if (!socket_->bind(QHostAddress::AnyIPv4, port)) {
        delete socket_;
        socket_ = nullptr;
        return false;
    }
    connect(socket_, &QUdpSocket::readyRead, this, &LineMonitor::ReadPendingDatagrams);
    return true;
}

quint16 LineMonitor::LocalPort() const
{
    return socket_ ? socket_->localPort() : 0;
}

void LineMonitor::Close()
{
    SetActive(false);
    delete socket_;
    socket_ = nullptr;
}

void LineMonitor::SetActive(bool active)
{
    // Repeated calls with the same value send nothing, so callers need not track the state.
    if (active == subscribed_)
        return;
    subscribed_ = active;
    const auto &request = active ? subscriber_.subscribe : subscriber_.unsubscribe;
    if (!request)
        return;
    for (const QString &address : std::as_const(addresses_))
        request(address);
}

bool LineMonitor::IsFromLinePc(const QHostAddress &sender) const
{
    for (const QHostAddress &host : linePcHosts_) {
        // The tolerant comparison also matches an IPv4 address against its IPv6-mapped form.
        if (host.isEqual(sender, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void LineMonitor::ReadPendingDatagrams()
{
    // One readyRead may stand for several waiting datagrams, so the queue is emptied here.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        if (IsFromLinePc(datagram.senderAddress()))
            Apply(LineStateDatagram::FromBytes(datagram.data()));
    }
}

void LineMonitor::Apply(const LineStateDatagram &datagram)
{
    const QString cardId = datagram.cardId.trimmed();
    const std::optional<QString> direction = LineDirectionText(datagram.direction);
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->item(row, CardIdColumn)->text() != cardId || ChannelOfRow(row) != datagram.lineNo)
            continue;
        // Direction 0 gives an empty text and blanks the cell; 7 gives no value and keeps the old
        // text.
        if (direction)
            model_->item(row, DirectionColumn)->setText(*direction);
        model_->item(row, StateColumn)->setText(LineStateText(datagram.state));
        model_->item(row, NumberColumn)->setText(datagram.number);
        model_->item(row, ClientIpColumn)->setText(datagram.clientIp);
    }
}

int LineMonitor::ChannelOfRow(int row) const
{
    if (row < 0 || row >= model_->rowCount())
        return -1;
    return model_->item(row, LineNoColumn)->text().toInt();
}
