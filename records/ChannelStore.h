#pragma once
// Corporate channels (table CorpWeb): a tree through 父级编号 of named web addresses. A channel
// with no UserId is shared, and every user may change or delete it; a user's own channel is
// his and the administrator's to change. No widgets.

#include <QList>
#include <QString>

class TCommon;

struct ChannelRow
{
    int id = 0;
    int parentId = 0;
    QString name;
    QString address;
    QString userId; // empty: shared
};

struct ChannelUser
{
    QString userId;
    bool administrator = false;
};

namespace ChannelRules {

inline const QString NotAllowed = QStringLiteral("其他用户的频道不能修改或删除");

// The question before a channel goes with its sub-channels.
QString DeleteQuestion(const QString &name);
// The question before one channel goes alone.
QString DeleteOneQuestion(const QString &name);
// Whether the user may change or delete a channel owned by channelUserId (empty: shared).
bool MayChange(const ChannelUser &user, const QString &channelUserId);

} // namespace ChannelRules

namespace ChannelStore {

// The user's own channels and the shared ones, ordered by 父级编号, then 编号. Throws SqlError.
QList<ChannelRow> Visible(TCommon &common, const QString &userId);
// Every channel, for the tree. Throws SqlError.
QList<ChannelRow> All(TCommon &common);
// The channel and every channel below it.
QList<int> SubtreeIds(const QList<ChannelRow> &rows, int id);
// The channels that may become the parent of channel id: all but it and its subtree.
QList<ChannelRow> ParentChoices(const QList<ChannelRow> &rows, int id);

// A new channel of the owner (empty: shared); its 编号. Throws SqlError.
int Insert(TCommon &common, const QString &ownerId, const ChannelRow &row);
// Name, address and parent of row.id. ChannelRules::NotAllowed when the user may not change
// it, else empty. Throws SqlError.
QString Update(TCommon &common, const ChannelUser &user, const ChannelRow &row);
// ChannelRules::NotAllowed when the user may not change the channel or one below it, else
// empty: asked before the user is.
QString SubtreeProblem(const QList<ChannelRow> &rows, const ChannelUser &user, int id);
// Deletes the channel with every channel below it in one transaction; ChannelRules::NotAllowed
// when the user may not change one of them (then nothing is deleted), else empty. Throws SqlError.
QString Delete(TCommon &common, const ChannelUser &user, int id);
// Deletes the channel alone: the channels below it stay (the tree shows them at the top level).
// ChannelRules::NotAllowed when the user may not change it, else empty. Throws SqlError.
QString DeleteOne(TCommon &common, const ChannelUser &user, int id);
// Removes the user's channels left with neither name nor address. Throws SqlError.
void RemoveEmpty(TCommon &common, const QString &userId);

} // namespace ChannelStore
