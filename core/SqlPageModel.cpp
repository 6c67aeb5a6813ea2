/*
 * Serves a large query result to views in pages of PageSize rows, each read when a row of it is
 * first asked for. Open() swaps in a statement, finds the number of rows (by key: reads the keys)
 * and stores page 0. From then on data() goes through RowAt(), which turns a row into a page and
 * an offset and has ReadPages() fetch, by place or by key, what is not held. The page store and
 * the marks of the last read are mutable because these const calls fill them. Open() and sort()
 * put the former statement or order back when a read fails.
 */
#include "core/SqlPageModel.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

const QString PagedSelectWord = QStringLiteral("select ");

// The values of the query's current row.
QVector<QVariant> PagedRowValues(const QSqlQuery &query, int columns)
{
    QVector<QVariant> values(columns);
    for (int column = 0; column < columns; ++column)
        values[column] = query.value(column);
    return values;
}

// The terms of an "order by" split where a comma stands outside brackets, parentheses and quotes.
QStringList PagedOrderTerms(const QString &terms)
{
    QStringList split;
    int depth = 0;
    // The character that ends the quoted stretch being read, null outside one. A doubled ' or "
    // closes and reopens it at once, so the comma in 'a'',b' does not split.
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QChar c = terms.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            // "isnull(a, 0), b desc" gives "isnull(a, 0)" and "b desc": the first comma stands at
            // depth 1.
            split << terms.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    split << terms.mid(start).trimmed();
    return split;
}

// The same order the other way round: each term's direction turned. With the key last every row
// has one place, so the rows come exactly in reverse (nulls too: they sort lowest either way).
QString ReversedOrderTerms(const QString &terms)
{
    // The blank before the word is required, so a term that is only a column named desc is not
    // taken for a direction.
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList reversed;
    for (QString term : PagedOrderTerms(terms)) {
        const QRegularExpressionMatch match = direction.match(term);
        const bool descending = match.hasMatch() && match.captured(1).compare(u"desc", Qt::CaseInsensitive) == 0;
        if (match.hasMatch())
            term.truncate(match.capturedStart());
        // A term without a direction is ascending: "a desc, b asc, id" becomes "a, b DESC, id
        // DESC".
        reversed << (descending ? term : term + QStringLiteral(" DESC"));
    }
    return reversed.join(QStringLiteral(", "));
}

} // namespace

SqlPageModel::SqlPageModel(QObject *parent) : QSqlQueryModel(parent) {}

// A sorted column replaces the list's own order, and the key follows as the tie-break. Needs an
// open statement: identifier is an empty function without one, and calling it would throw, which
// is why OrderBy() checks it first.
QString SqlPageModel::OrderTerms() const
{
    const QString key = statement_.identifier(statement_.key);
    if (sortField_.isEmpty())
        return statement_.order.isEmpty() ? key : statement_.order + QStringLiteral(", ") + key;
    QString terms = statement_.identifier(sortField_);
    if (sortOrder_ == Qt::DescendingOrder)
        terms += QStringLiteral(" DESC");
    // SQL Server refuses a column named twice in one order.
    if (sortField_.compare(statement_.key, Qt::CaseInsensitive) != 0)
        terms += QStringLiteral(", ") + key;
    return terms;
}

QString SqlPageModel::OrderBy() const
{
    return statement_.identifier ? QStringLiteral("order by ") + OrderTerms() : QString();
}

QString SqlPageModel::CountSql() const
{
    return QStringLiteral("select count(*) from (") + statement_.select + QStringLiteral(") counted");
}

int SqlPageModel::RunEnd(int firstPage, int pages) const
{
    return qMin(count_, (firstPage + pages) * PageSize);
}

bool SqlPageModel::ReadsFromEnd(int firstPage, int pages) const
{
    // Of 1000 rows, page 6 holds rows 768 to 895: 104 rows lie after it and 768 before, so it is
    // read from the end. Page 0 has nothing before it and is therefore read from the start
    // whatever the count.
    return count_ - RunEnd(firstPage, pages) < firstPage * PageSize;
}

QString SqlPageModel::RunSql(int firstPage, int pages) const
{
    const QString &select = statement_.select;
    // selectPage writes the "select" itself, as it has to place the row limit, so the word is cut
    // here.
    const QString rest =
        select.startsWith(PagedSelectWord, Qt::CaseInsensitive) ? select.mid(PagedSelectWord.size()) : select;
    const int start = firstPage * PageSize;
    if (!ReadsFromEnd(firstPage, pages))
        return statement_.selectPage(start, pages * PageSize, rest + QLatin1Char('\n') + OrderBy());
    // An offset steps over every row before it: from the end only the rows after the run are.
    const int end = RunEnd(firstPage, pages);
    // Page 6 of 1000 rows ends at 896, so this skips 104 rows and takes 128 in the reverse order.
    // ReadRowsByPlace() turns them round again.
    return statement_.selectPage(count_ - end, end - start,
                                 rest + QStringLiteral("\norder by ") + ReversedOrderTerms(OrderTerms()));
}

QString SqlPageModel::PageSql(int page) const
{
    // The number of placeholders must equal the rows the page holds: page 2 of 300 rows gets 300 -
    // 256 = 44, a page past the end none.
    if (ByKey())
        return RowsByKeySql(qMax(0, RunEnd(page, 1) - page * PageSize));
    return RunSql(page, 1);
}

bool SqlPageModel::Run(QSqlQuery &query, const QString &sql, bool forwardOnly, const QVariantList &extra) const
{
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        return false;
    // Placeholders are filled by position, so the select's own values come first: the marks for
    // the extra ones stand after the select in the text.
    for (const QVariant &value : statement_.values)
        query.addBindValue(value);
    for (const QVariant &value : extra)
        query.addBindValue(value);
    return query.exec();
}

QString SqlPageModel::KeysSql() const
{
    // The order stands outside the inner select, so its terms must name columns which that select
    // returns.
    return QStringLiteral("select ") + statement_.identifier(statement_.key) + QStringLiteral(" from (") + statement_.select
        + QStringLiteral(") listed\n") + OrderBy();
}

QString SqlPageModel::RowsByKeySql(int keys) const
{
    QString sql = QStringLiteral("select * from (") + statement_.select + QStringLiteral(") listed where ");
    // SQL Server does not accept an empty "in ()". A condition that is never true gives no rows
    // but still the columns, which Open() needs for an empty list.
    if (keys <= 0)
        return sql + QStringLiteral("1=0");
    return sql + statement_.identifier(statement_.key) + QStringLiteral(" in (")
        + QStringList(keys, QStringLiteral("?")).join(u',') + u')';
}

QString SqlPageModel::ReadKeys(ListKeys &keys) const
{
    QSqlQuery query(statement_.database);
    if (!Run(query, KeysSql(), true))
        return query.lastError().text();
    // Cleared only once the statement ran, so a refused one leaves the caller's keys as they were.
    keys.Clear();
    while (query.next())
        keys.Append(query.value(0));
    // An ODBC connection runs one statement at a time.
    query.finish();
    return QString();
}

QVector<SqlPageModel::Row> SqlPageModel::PlacedByKey(QSqlQuery &query, const QVariantList &keys) const
{
    const QSqlRecord record = query.record();
    const int columns = record.count();
    const int keyColumn = record.indexOf(statement_.key);
    // An "in (...)" promises no order, so the rows are gathered by key text first and then laid
    // out as the keys ask. Should two rows share a key text, the one read last stands for both.
    QHash<QString, Row> byKey;
    while (query.next())
        byKey.insert(query.value(keyColumn).toString(), PagedRowValues(query, columns));
    QVector<Row> rows;
    rows.reserve(keys.size());
    for (const QVariant &key : keys)
        rows << byKey.value(key.toString());
    return rows;
}

bool SqlPageModel::ReadRowsByKey(qsizetype first, qsizetype count, QVector<Row> &rows, QString *error) const
{
    rows.reserve(count);
    // The longest run, 64 pages of 128 rows, takes 16 statements of 512 keys. Each batch is placed
    // before the next is read, so the rows line up with keys_ from first on.
    for (qsizetype start = first; start < first + count; start += KeysPerStatement) {
        QVariantList keys;
        for (qsizetype row = start; row < qMin(first + count, start + KeysPerStatement); ++row)
            keys << keys_.At(row);
        QSqlQuery query(statement_.database);
        if (!Run(query, RowsByKeySql(int(keys.size())), true, keys)) {
            *error = query.lastError().text();
            return false;
        }
        rows << PlacedByKey(query, keys);
    }
    return true;
}

bool SqlPageModel::ReadRowsByPlace(int first, int count, QVector<Row> &rows, QString *error) const
{
    QSqlQuery query(statement_.database);
    if (!Run(query, RunSql(first, count), true)) {
        *error = query.lastError().text();
        return false;
    }
    const int columns = query.record().count();
    // The rows the run holds by the count at open, 44 for the last page of 300. Reading stops
    // there even if the table has grown since.
    const int wanted = qMax(0, RunEnd(first, count) - first * PageSize);
    rows.reserve(wanted);
    while (rows.size() < wanted && query.next())
        rows << PagedRowValues(query, columns);
    // Rows deleted since the count leave empty rows where the read ran out: at the end of the
    // list, or at the start of a run read from the end.
    if (ReadsFromEnd(first, count)) {
        // Read from the end, the last row came first. With 128 wanted and 126 read, the turned
        // rows take places 2 to 127 behind two empty ones, so those nearest the list's end keep
        // their places.
        std::reverse(rows.begin(), rows.end());
        rows.insert(rows.begin(), wanted - rows.size(), Row());
    } else {
        rows.resize(wanted);
    }
    return true;
}

QString SqlPageModel::Open(Statement statement)
{
    // The helpers below all read statement_, so the new statement goes in before the first read.
    // The parameter then holds the former one, which keepFormer swaps back on failure.
    std::swap(statement_, statement);
    const auto keepFormer = [this, &statement](const QString &error) {
        std::swap(statement_, statement);
        return error;
    };
    // The total, keys and rows are collected in locals, so a failed read leaves the list on show
    // untouched.
    int total = 0;
    ListKeys keys;
    QVariantList firstKeys;
    if (ByKey()) {
        if (const QString error = ReadKeys(keys); !error.isEmpty())
            return keepFormer(error);
        total = int(keys.Size());
        for (qsizetype row = 0; row < qMin(qsizetype(PageSize), keys.Size()); ++row)
            firstKeys << keys.At(row);
    } else {
        QSqlQuery count(statement_.database);
        if (!Run(count, CountSql(), true) || !count.next())
            return keepFormer(count.lastError().text());
        total = count.value(0).toInt();
        count.finish();
    }
    // The first page also gives the model its columns: a query a QSqlQueryModel may hold.
    QSqlQuery first(statement_.database);
    // count_ still belongs to the former list here. PageSql(0) gives the right text all the same,
    // because page 0 is never read from the end; by key the number of placeholders comes from the
    // keys just read. The query is not forward only, as QSqlQueryModel refuses such a one.
    if (!Run(first, ByKey() ? RowsByKeySql(int(firstKeys.size())) : PageSql(0), false, firstKeys))
        return keepFormer(first.lastError().text());
    QVector<Row> rows;
    if (ByKey()) {
        rows = PlacedByKey(first, firstKeys);
    } else {
        const int columns = first.record().count();
        while (rows.size() < PageSize && first.next())
            rows << PagedRowValues(first, columns);
    }
    // The total and page 0 must be in place before setQuery(), which resets the model and makes
    // views ask for rows. With nextPage_ at 1 and lastRun_ at 1, going on to page 1 reads two
    // pages.
    count_ = total;
    keys_ = std::move(keys);
    pages_.clear();
    pages_.insert(0, rows);
    pagesRead_ = 1;
    nextPage_ = 1;
    previousPage_ = -1;
    lastRun_ = 1;
    setQuery(std::move(first));
    // The rows are kept above: the statement need not hold the connection.
    query().finish();
    return QString();
}

QString SqlPageModel::ReadPages(int first, int count) const
{
    const int start = first * PageSize;
    const int wanted = qMax(0, RunEnd(first, count) - start);
    QVector<Row> rows;
    QString error;
    // A failure returns before the pages and marks below are touched.
    if (ByKey() ? !ReadRowsByKey(start, wanted, rows, &error) : !ReadRowsByPlace(first, count, rows, &error))
        return error;
    for (int page = first; page < first + count; ++page) {
        const int at = page * PageSize - start;
        // Cuts the run into pages, the last one short. For pages 1 and 2 of 300 rows, start is 128
        // and wanted 172: page 1 takes 128 rows from 0, page 2 takes 44 from 128.
        pages_.insert(page, rows.mid(at, qMax(0, qMin(PageSize, wanted - at))));
    }
    pagesRead_ += count;
    nextPage_ = first + count;
    previousPage_ = first - 1;
    lastRun_ = count;
    DropFarPages(first, count);
    return QString();
}

void SqlPageModel::DropFarPages(int first, int count) const
{
    while (pages_.size() > KeptPages) {
        int farthest = -1;
        for (auto page = pages_.cbegin(); page != pages_.cend(); ++page) {
            const int at = page.key();
            if (at >= first && at < first + count)
                continue;
            // Distance is counted from the run's first page, and one page goes per pass.
            if (farthest < 0 || std::abs(at - first) > std::abs(farthest - first))
                farthest = at;
        }
        // Only pages of the run itself are left, and those stay.
        if (farthest < 0)
            return;
        pages_.remove(farthest);
    }
}

const SqlPageModel::Row *SqlPageModel::RowAt(int row) const
{
    if (row < 0 || row >= count_)
        return nullptr;
    const int page = row / PageSize;
    auto read = pages_.constFind(page);
    if (read == pages_.cend()) {
        // A read that goes on where the last one ended, or back from where it began, reads twice
        // as far as that one did.
        const int run = page == nextPage_ || page == previousPage_ ? qMin(lastRun_ * 2, LongestRun) : 1;
        // For 300 rows (300 - 1) / 128 + 1 gives 3 pages, so from page 2 on one is left and a
        // longer run is cut to it.
        const int pagesLeft = (count_ - 1) / PageSize + 1 - page;
        // Reading back, the run ends at the wanted page: page 9 with a run of 4 reads pages 6 to
        // 9, and page 1 reads only 0 and 1.
        const int first = page == previousPage_ ? qMax(0, page - run + 1) : page;
        const int pages = page == previousPage_ ? page - first + 1 : qMin(run, pagesLeft);
        // A connection lost since the count leaves the cells empty.
        if (!ReadPages(first, pages).isEmpty())
            return nullptr;
        // ReadPages() has changed pages_, so the earlier iterator no longer serves and the page is
        // looked up again.
        read = pages_.constFind(page);
        if (read == pages_.cend())
            return nullptr;
    }
    const int at = row % PageSize;
    // An empty row marks one that is gone from the database; a row that was read has at least one
    // value.
    if (at >= read->size() || read->at(at).isEmpty())
        return nullptr;
    // The pointer leads into pages_ and holds only until the next read or reset, so callers use it
    // at once.
    return &read->at(at);
}

int SqlPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count_;
}

QVariant SqlPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const Row *row = RowAt(index.row());
    // value() gives an invalid variant for a column outside the row instead of failing.
    return row ? row->value(index.column()) : QVariant();
}

bool SqlPageModel::canFetchMore(const QModelIndex &) const
{
    // rowCount() tells the full total from the start, so a view has nothing more to ask for. The
    // base class would read on in its own query, which Open() has finished.
    return false;
}

void SqlPageModel::fetchMore(const QModelIndex &) {}

QString SqlPageModel::RowsOfKeysSql(int keys) const
{
    // The rows are numbered inside and filtered outside. A "where" beside row_number() would
    // number only the rows found, not their places in the list.
    QString sql = QStringLiteral("select numbered.k, numbered.n from (select ") + statement_.identifier(statement_.key)
        + QStringLiteral(" as k, row_number() over (") + OrderBy() + QStringLiteral(") as n from (") + statement_.select
        + QStringLiteral(") listed) numbered");
    if (keys > 0) {
        QStringList marks;
        for (int i = 0; i < keys; ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" where numbered.k in (") + marks.join(u',') + u')';
    }
    return sql;
}

QHash<QString, int> SqlPageModel::RowsOfKeys(const QVariantList &keys) const
{
    QHash<QString, int> rows;
    if (ByKey()) {
        QSet<QString> texts;
        for (const QVariant &key : keys)
            texts << key.toString();
        // By key the list's order is already in memory, so no statement is run.
        const QHash<QString, qsizetype> found = keys_.RowsOf(texts);
        for (auto row = found.cbegin(); row != found.cend(); ++row)
            rows.insert(row.key(), int(row.value()));
        return rows;
    }
    // Matching goes by the key's text, which also folds duplicates; the value itself is kept for
    // binding.
    QHash<QString, QVariant> wanted;
    for (const QVariant &key : keys)
        wanted.insert(key.toString(), key);
    // Most often the rows are on the first page, which is read.
    const int column = record().indexOf(statement_.key);
    const auto first = pages_.constFind(0);
    if (column >= 0 && first != pages_.cend()) {
        for (int at = 0; at < first->size(); ++at) {
            const QString key = first->at(at).value(column).toString();
            // On page 0 the offset is the row number. Each key found leaves wanted, so the
            // statement below looks up only the rest.
            if (!first->at(at).isEmpty() && wanted.remove(key))
                rows.insert(key, at);
        }
    }
    if (wanted.isEmpty())
        return rows;
    // A few rows by their keys, many by every key of the list in its order: one statement.
    const bool few = wanted.size() <= KeysLookedUpByValue;
    QSqlQuery query(statement_.database);
    query.setForwardOnly(true);
    if (!query.prepare(RowsOfKeysSql(few ? int(wanted.size()) : 0)))
        return rows;
    for (const QVariant &value : statement_.values)
        query.addBindValue(value);
    if (few) {
        for (const QVariant &key : std::as_const(wanted))
            query.addBindValue(key);
    }
    if (!query.exec())
        return rows;
    while (query.next()) {
        const QString key = query.value(0).toString();
        // Without the "in" filter every row of the list comes back, so unwanted keys are passed
        // over here. row_number() counts from 1, the model's rows from 0.
        if (wanted.contains(key))
            rows.insert(key, query.value(1).toInt() - 1);
    }
    return rows;
}

void SqlPageModel::sort(int column, Qt::SortOrder order)
{
    // An unknown column has an empty name and leaves everything as it was; -1 asks for the list's
    // own order.
    const QString field = column < 0 ? QString() : record().fieldName(column);
    if (column >= 0 && field.isEmpty())
        return;
    const QString formerField = sortField_;
    const Qt::SortOrder formerOrder = sortOrder_;
    sortField_ = field;
    sortOrder_ = order;
    // With no open statement there is nothing to read, and the same field and direction would give
    // the same order.
    if (!statement_.identifier || (field == formerField && order == formerOrder))
        return;
    emit SortAboutToChange();
    // By key the sort is a new read of the list: its keys in the new order, rows others added
    // since the open among them.
    ListKeys keys;
    // OrderBy() builds on sortField_ and sortOrder_, so both are set before this read. The keys go
    // into a local list, and keys_ changes only inside the reset.
    QString error = ByKey() ? ReadKeys(keys) : QString();
    const int formerCount = count_;
    beginResetModel();
    pages_.clear();
    nextPage_ = -1;
    previousPage_ = -1;
    const bool newKeys = error.isEmpty() && ByKey();
    // Swapped in before the page is read, since ReadPages() takes its keys from keys_ and its
    // limits from count_. The swap also keeps the former keys at hand.
    if (newKeys) {
        std::swap(keys_, keys);
        count_ = int(keys_.Size());
    }
    if (error.isEmpty() && count_ > 0)
        error = ReadPages(0, 1);
    if (!error.isEmpty()) {
        // Puts back the former order, and with it the keys and count if they were exchanged. The
        // pages stay cleared and are read again in that order as views ask for them.
        sortField_ = formerField;
        sortOrder_ = formerOrder;
        if (newKeys) {
            std::swap(keys_, keys);
            count_ = formerCount;
        }
    }
    endResetModel();
    emit SortChanged();
    if (!error.isEmpty())
        emit ReadFailed(error);
}

void SqlPageModel::clear()
{
    // Everything is emptied before the base class resets the model, so views that ask again find
    // no rows. The sorted field and direction stay and apply to the next Open().
    count_ = 0;
    keys_.Clear();
    pages_.clear();
    nextPage_ = -1;
    previousPage_ = -1;
    statement_ = Statement();
    QSqlQueryModel::clear();
}
