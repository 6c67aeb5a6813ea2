#pragma once
// Typed addresses into the composer's recipients: each address that belongs to one of the user's
// contacts becomes a row of the composer's list with the contact's name and company, the others
// typed addresses.
// Contacts are looked up 2000 addresses per query. No widgets.

#include <QString>
#include <QStringList>

#include <functional>

class TCommon;

class MailAddressLoader
{
public:
    static constexpr int ChunkSize = 2000;

    struct Hooks
    {
        // An address that failed the check: address + "\r\n无效的邮箱地址".
        std::function<void(const QString &text)> ShowMessage;
        // After every kept address; false when the user cancelled.
        std::function<bool(int position, int maximum)> Step;
        // Before every contact query, with the number of addresses it looks up.
        std::function<void(int addresses)> Lookup;
    };

    // listId: the composer's list (RecipientListQuery).
    MailAddressLoader(TCommon &common, qint64 listId) : common_(common), listId_(listId) {}

    // -1 for an empty text; else the number of addresses kept (the position reached when the user
    // cancelled). Addresses not among the contacts are appended to typed. Throws SqlError.
    int Load(const QString &text, bool check, QStringList &typed, const Hooks &hooks = {});

    // The items of a comma list (commas and blanks separate, double quotes group), sorted, each
    // once without regard to letter case, empty ones dropped.
    static QStringList SplitAddressList(const QString &text);

private:
    TCommon &common_;
    qint64 listId_;
};
