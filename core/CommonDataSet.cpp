/*
 * Runs a select on a named connection and holds its rows together with a 1-based current record.
 * Open builds the statement, executes it, fetches the rows and only then marks the dataset open
 * and signals the record that Value reads. Field settings are keyed in lower case and outlast
 * Close.
 */
#include "core/CommonDataSet.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

SqlDataSet::SqlDataSet(const QString &connectionName, QObject *parent)
    : QSqlQueryModel(parent), connectionName_(connectionName)
{
}

void SqlDataSet::Open()
{
    if (BeforeOpen)
        BeforeOpen(*this);
    // Built after BeforeOpen, so SQL or an order set by that hook still counts.
    const QString statement = clientOrder_.isEmpty()
        ? sql_
        : QStringLiteral("select * from (") + sql_ + QStringLiteral(") ordered_rows order by ") + clientOrder_;
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (!query.exec(statement))
        throw SqlError(query.lastError(), statement);
    setQuery(std::move(query));
    // The model may fetch in blocks; without this loop rowCount() could fall short and SetRecNo
    // would refuse existing rows.
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid())
        throw SqlError(lastError(), statement);
    open_ = true;
    recNo_ = rowCount() > 0 ? 1 : 0;
    emit CurrentRecordChanged(recNo_);
    if (AfterOpen)
        AfterOpen(*this);
}

void SqlDataSet::Close()
{
    clear();
    open_ = false;
    recNo_ = 0;
    emit CurrentRecordChanged(recNo_);
}

bool SqlDataSet::SetRecNo(int recNo)
{
    if (recNo < 1 || recNo > rowCount())
        return false;
    recNo_ = recNo;
    emit CurrentRecordChanged(recNo_);
    return true;
}

QSqlRecord SqlDataSet::CurrentRecord() const
{
    // Record 1 is row 0. Without a current record the result is empty, and Value yields an invalid
    // QVariant.
    return recNo_ > 0 ? record(recNo_ - 1) : QSqlRecord();
}

QVariant SqlDataSet::Value(const QString &field) const
{
    return CurrentRecord().value(field);
}

void SqlDataSet::SetFieldHidden(const QString &field, bool hidden)
{
    if (hidden)
        hiddenFields_.insert(field.toLower());
    else
        hiddenFields_.remove(field.toLower());
}

bool SqlDataSet::IsFieldHidden(const QString &field) const
{
    return hiddenFields_.contains(field.toLower());
}

void SqlDataSet::SetDisplayWidth(const QString &field, int characters)
{
    displayWidths_.insert(field.toLower(), characters);
}

int SqlDataSet::DisplayWidth(const QString &field) const
{
    return displayWidths_.value(field.toLower(), 0);
}
