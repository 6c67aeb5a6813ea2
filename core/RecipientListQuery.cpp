/*
 * Draws each list's id at random from a range fixed by machine, data folder and kind, and holds it
 * in one program-wide set until the query is destroyed. While machine and folder stay the same,
 * each start computes the same range, so rows of an earlier run can be recognised by their ids.
 */
#include "core/RecipientListQuery.h"

#include "core/DataFolder.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QtEndian>

namespace {

// An id: 30 bits naming the program, 3 the kind, 30 random; the sign bit stays clear.
constexpr int RandomBits = 30;
constexpr int KindBits = 3;
constexpr int ProgramBits = 30;

QSet<qint64> &Live()
{
    static QSet<qint64> lists;
    return lists;
}

qint64 ProgramNumber()
{
    // The machine's id tells computers apart whose data folders have the same path.
    QByteArray place = QSysInfo::machineUniqueId();
    if (place.isEmpty())
        place = QSysInfo::machineHostName().toUtf8();
    place += '\n' + DataFolder::Path().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(place, QCryptographicHash::Sha256);
    // Cut to 30 bits because ProgramLists shifts it up by 33: together they fill the 63 bits below
    // the sign.
    return qFromBigEndian<quint32>(digest.constData()) & ((1u << ProgramBits) - 1);
}

} // namespace

RecipientListQuery::RecipientListQuery(RecipientQueueKind kind, const QString &connectionName, QObject *parent)
    : SqlDataSet(connectionName, parent), kind_(kind)
{
    const qint64 first = ProgramLists(kind).first;
    do
        listId_ = first + qint64(QRandomGenerator::system()->bounded(1u << RandomBits));
    while (Live().contains(listId_));
    Live().insert(listId_);
}

RecipientListQuery::~RecipientListQuery()
{
    Live().remove(listId_);
}

std::pair<qint64, qint64> RecipientListQuery::ProgramLists(RecipientQueueKind kind)
{
    // Fax (1) begins at program number * 2^33 + 2^30 and ends where Voice (2) begins.
    const qint64 first = (ProgramNumber() << (KindBits + RandomBits)) | (qint64(kind) << RandomBits);
    return {first, first + (qint64(1) << RandomBits)};
}

QList<qint64> RecipientListQuery::LiveLists()
{
    return QList<qint64>(Live().cbegin(), Live().cend());
}
