#pragma once
// What the user is told of held numbers (SendHolds): the question before a send that includes
// some, the numbers it lists, and what the end of a send says of those he chose to leave out. The
// same words in every kind of send; caption names the kind ("短信", "邮件": mail names addresses).

#include "core/SendHolds.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace SendNotices {

// "地址" for mail, else "号码".
QString TargetWord(const QString &caption);

// Numbers under a title ("%1" the count, "%2" the target word).
struct NumberList
{
    QString title;
    const QStringList &numbers;
};
// Each list that has numbers: its title, then its numbers a line each, a blank line between lists.
QString NumberLists(const QString &word, std::initializer_list<NumberList> lists);
QString AskHeldText(const QString &caption, const HeldNumbers &held);
// The held numbers, a list for each thing known of them.
QString HeldNumberText(const QString &caption, const HeldNumbers &held);
// One line: how many held numbers were left out on the user's word, as the question told them.
QString HeldLeftOutText(const HeldNumbers &leftOut, const QString &caption = QString());
// The numbers left out, a list for each thing known of them; empty when none.
QString HeldLeftOutNumbers(const HeldNumbers &leftOut, const QString &caption = QString());

} // namespace SendNotices
