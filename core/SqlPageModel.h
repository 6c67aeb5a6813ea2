#pragma once
// A list too large to read whole (half a million logged calls, a million orders): its rows a
// page at a time, in the list's order, when a view asks for them; the key last in every order so
// that every row keeps one place. Two ways to find a page:
// - by place: the count of the statement at open, then each page by its place in the order.
//   Pages nearer the end than the start are read from the end, in the reverse order, so the last
//   screen costs what the first does (along an index of both orders, as the call log has);
// - by key: the keys of every row read once in the list's order, at open and at each sort, and
//   each page then read by its keys. Every row listed at the open shows once, however others
//   write meanwhile (their new rows come with the next open or sort), a page costs the same
//   anywhere in the list whatever the order, and a record's row after a sort is found among the
//   keys. The keys stay in memory (for text keys about their length and 8 bytes a row).
// A sort reads the pages again in the order of the column. It is a QSqlQueryModel, so record()
// and record(row) serve as for a list read whole; it never fetches more. A view sorts it through
// sort(), never by reading every row itself.

#include "core/ListKeys.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>
#include <QVector>

class QSqlQuery;

#include <functional>

class SqlPageModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 128;
    // Pages kept: the ones read last, the farthest from the page read dropped first.
    static constexpr int KeptPages = 128;
    // Pages read at once when a read goes on where the last one ended (an export, a scroll):
    // doubling up to this, so a pass over every row reads each row about once.
    static constexpr int LongestRun = 64;
    // Rows found by their keys in one statement; for more, every key is read in the list's order.
    static constexpr int KeysLookedUpByValue = 64;
    // Keys bound in one statement that reads rows by key (SQL Server takes 2,100 values at most).
    static constexpr int KeysPerStatement = 512;

    enum class Paging { ByPlace, ByKey };

    struct Statement
    {
        QSqlDatabase database;
        QString select;       // "select <columns> from ... [where ...]", with no order
        QString order;        // the list's own order, the terms of an "order by"
        QString key;          // the key column; the last term of every order
        QVariantList values;  // bound to the select's '?' in order
        // At most n rows after the first `skip` rows; rest is the select without "select ",
        // ending in its order (the backend's SqlDialect::SelectPage).
        std::function<QString(int skip, int n, const QString &rest)> selectPage;
        // A column name as the backend quotes it.
        std::function<QString(const QString &name)> identifier;
        Paging paging = Paging::ByPlace;
    };

    explicit SqlPageModel(QObject *parent = nullptr);

    // Counts the statement's rows (by key: reads their keys) and reads its first page, in the
    // order of the column sorted last when the statement still has it. The error text, empty on
    // success; after a failure the model keeps what it showed.
    QString Open(Statement statement);
    // The statements of the open list: the count, and the page in the current order (by place:
    // read from the end, in the reverse order, when it lies nearer the end; by key: its keys bound
    // after the select's values).
    QString CountSql() const;
    QString PageSql(int page) const;
    // By key: every key of the list in the current order.
    QString KeysSql() const;
    // The select of the open list, with no order (what the count counts).
    const QString &SelectSql() const { return statement_.select; }
    // The "order by" clause in force.
    QString OrderBy() const;
    const QVariantList &BoundValues() const { return statement_.values; }
    // Each key's row in the current order (by the key as text), from the first page read or one
    // statement; a key no longer listed, or a failed read, has none.
    QHash<QString, int> RowsOfKeys(const QVariantList &keys) const;
    // Pages read since the last open (for measuring and tests).
    int PagesRead() const { return pagesRead_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    // By the column (a field of the statement), or in the list's own order for -1. The pages are
    // read again; a failure keeps the order before it and is told through ReadFailed. The
    // model is reset, between SortAboutToChange and SortChanged.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void clear() override;

signals:
    // A sort could not read its first page.
    void ReadFailed(const QString &error);
    // Around a sort's reset: a view can find its rows again by their keys (RowsOfKeys).
    void SortAboutToChange();
    void SortChanged();

private:
    using Row = QVector<QVariant>;
    QString OrderTerms() const;
    // The rows of `pages` pages from the first, in the current order; from the end in the
    // reverse order when fewer rows lie after them than before them.
    QString RunSql(int firstPage, int pages) const;
    // The rows up to the run's end and those after it.
    int RunEnd(int firstPage, int pages) const;
    bool ReadsFromEnd(int firstPage, int pages) const;
    // Runs a statement of the list with its values bound, then the extra ones; false on failure
    // (the query's error).
    bool Run(QSqlQuery &query, const QString &sql, bool forwardOnly, const QVariantList &extra = {}) const;
    // Reads the pages from the first; the error text, empty on success.
    QString ReadPages(int first, int count) const;
    // Keeps KeptPages pages at most, never those of the run just read.
    void DropFarPages(int first, int count) const;
    // The stored values of the row; null when it could not be read or is gone.
    const Row *RowAt(int row) const;
    // The key and its row number (from 1) in the current order, of the given number of keys
    // bound after the select's values, or of every row for 0.
    QString RowsOfKeysSql(int keys) const;
    // By key: the rows of the select with the given number of keys, bound after its values.
    QString RowsByKeySql(int keys) const;
    // By key: reads every key in the current order; the error text, empty on success.
    QString ReadKeys(ListKeys &keys) const;
    // The rows of the query placed in the order of the keys; a key without a row gives an empty one.
    QVector<Row> PlacedByKey(QSqlQuery &query, const QVariantList &keys) const;
    // By place: the rows of the run, the error text in *error on failure.
    bool ReadRowsByPlace(int first, int count, QVector<Row> &rows, QString *error) const;
    // By key: the rows of the keys from `first` on, in their order; a key whose row is gone (or
    // no longer listed) leaves an empty row. False on failure (the query's error in *error).
    bool ReadRowsByKey(qsizetype first, qsizetype count, QVector<Row> &rows, QString *error) const;
    bool ByKey() const { return statement_.paging == Paging::ByKey; }

    Statement statement_;
    int count_ = 0;
    ListKeys keys_;
    // The sorted field and its direction; no field: the list's own order.
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    mutable QHash<int, QVector<Row>> pages_;
    mutable int pagesRead_ = 0;
    // Where the last read ended and how many pages it read, so the next one can read on (or
    // back, from the page before the one it began at).
    mutable int nextPage_ = -1;
    mutable int previousPage_ = -1;
    mutable int lastRun_ = 0;
};
