/*
 * Sorts typed recipients into known contacts and plain addresses. Load splits the text, optionally
 * drops invalid items, then queries the address book chunk by chunk; matches are inserted into the
 * send queue and leave the chunk, and what remains in it goes to the typed list. One running
 * position over all chunks drives the progress hook and becomes the result on a cancel.
 */
#include "email/MailAddressLoader.h"

#include "core/Common.h"

namespace {

// Removes one match at most, which is enough because SplitAddressList leaves no duplicates. The
// result tells Load whether the address was still waiting in the chunk.
bool RemoveAddress(QStringList &list, const QString &address)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(address, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace

QStringList MailAddressLoader::SplitAddressList(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    const auto finish = [&] {
        if (!current.isEmpty())
            items << current;
        current.clear();
    };
    for (const QChar c : text) {
        // Quotes are dropped and only switch grouping, so b,"x y" B gives b, x y and B. A quote
        // left open takes the rest of the text into one item.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c.isSpace()))
            finish();
        else
            current += c;
    }
    finish();
    // Sorting brings equal items together, so comparing with the last kept one finds every
    // duplicate. std::sort is not stable: of b and B, either spelling may survive.
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList unique;
    for (const QString &item : items) {
        if (unique.isEmpty() || unique.last().compare(item, Qt::CaseInsensitive) != 0)
            unique << item;
    }
    return unique;
}

int MailAddressLoader::Load(const QString &text, bool check, QStringList &typed, const Hooks &hooks)
{
    if (text.isEmpty())
        return -1;
    QStringList items = SplitAddressList(text);
    if (check) {
        QStringList valid;
        for (const QString &item : items) {
            if (TCommon::IsEmailAddress(item))
                valid << item;
            else if (hooks.ShowMessage)
                hooks.ShowMessage(item + QStringLiteral("\r\n无效的邮箱地址"));
        }
        items = valid;
    }
    // Text made of separators alone, or of rejected addresses, ends here with 0; -1 is kept for
    // empty text.
    if (items.isEmpty())
        return 0;
    const int maximum = int(items.size());
    int position = 0;
    const auto step = [&] {
        ++position;
        return !hooks.Step || hooks.Step(position, maximum);
    };
    // 4500 addresses make three queries, of 2000, 2000 and 500 addresses.
    for (qsizetype start = 0; start < items.size(); start += ChunkSize) {
        QStringList chunk = items.mid(start, ChunkSize);
        if (hooks.Lookup)
            hooks.Lookup(int(chunk.size()));
        // The user id comes first because its placeholder precedes the address list: three
        // addresses give "?,?,?" and four bound values.
        QVariantList values{common_.CurrentUserId};
        for (const QString &address : chunk)
            values << address;
        const QString marks = QStringList(chunk.size(), QStringLiteral("?")).join(u',');
        QSqlQuery contacts = common_.ExecSql(QStringLiteral("select 编号, 姓名, 单位, 电子邮件地址 from addrbook where "
                                                            "userId=? and 电子邮件地址 in (")
                                                 + marks + u')',
                                             values);
        while (!chunk.isEmpty() && contacts.next()) {
            const QString address = contacts.value(3).toString();
            // A second contact with the same address finds it already removed, so it adds no row
            // and does not advance the position.
            if (!RemoveAddress(chunk, address))
                continue;
            common_.ExecSql(QStringLiteral("insert into EmailSendQueue (UserId, ListId, 编号, 姓名, 单位, Email, 发送) "
                                           "values (?, ?, ?, ?, ?, ?, 1)"),
                            {common_.CurrentUserId, listId_, contacts.value(0), contacts.value(1), contacts.value(2),
                             address});
            // The position already includes the address just handled. Rows inserted before a
            // cancel stay in the queue.
            if (!step())
                return position;
        }
        for (const QString &address : chunk) {
            typed << address;
            if (!step())
                return position;
        }
    }
    return maximum;
}
