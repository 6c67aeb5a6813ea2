/*
 * Keeps one table of group sources keyed by window name; registering a name again replaces its
 * source.
 */
#include "core/SearchConditionGroups.h"

#include <QHash>

namespace SearchGroups {

namespace {
QHash<QString, SearchGroupSource> &Sources()
{
    static QHash<QString, SearchGroupSource> sources;
    return sources;
}
} // namespace

void Register(const QString &formName, SearchGroupSource source)
{
    Sources().insert(formName, std::move(source));
}

void Unregister(const QString &formName)
{
    Sources().remove(formName);
}

// The pointer leads into the table, so use it before the next Register or Unregister.
const SearchGroupSource *For(const QString &formName)
{
    const auto found = Sources().constFind(formName);
    return found == Sources().constEnd() ? nullptr : &*found;
}

} // namespace SearchGroups
