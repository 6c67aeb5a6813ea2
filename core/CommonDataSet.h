#pragma once
// A dataset over one select: the statement text, open and closed states, all rows fetched on
// open (a static cursor), a current record and the field display settings the list windows
// read. Views show it as a model.

#include "core/CommonSqlError.h"

#include <QHash>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>

#include <functional>

class SqlDataSet : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit SqlDataSet(const QString &connectionName = QString(), QObject *parent = nullptr);

    void SetConnectionName(const QString &connectionName) { connectionName_ = connectionName; }
    const QString &ConnectionName() const { return connectionName_; }

    const QString &Sql() const { return sql_; }
    void SetSql(const QString &sql) { sql_ = sql; }

    // Runs BeforeOpen, the statement (with ClientOrder when set) and AfterOpen; the first record
    // becomes current. Throws SqlError.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    int RecordCount() const { return rowCount(); }
    // 1-based number of the current record; 0 when there is none.
    int RecNo() const { return recNo_; }
    // Moves to the record; false (and no move) when it does not exist.
    bool SetRecNo(int recNo);
    QSqlRecord CurrentRecord() const;
    QVariant Value(const QString &field) const;

    // Rows sorted by the reader, not by the statement: "column DESC" and the like; the text
    // given to SetSql is left alone.
    void SetClientOrder(const QString &orderBy) { clientOrder_ = orderBy; }
    const QString &ClientOrder() const { return clientOrder_; }

    void SetFieldHidden(const QString &field, bool hidden);
    bool IsFieldHidden(const QString &field) const;
    // Display width of a field in characters; 0 when none was set.
    void SetDisplayWidth(const QString &field, int characters);
    int DisplayWidth(const QString &field) const;

    std::function<void(SqlDataSet &)> BeforeOpen;
    std::function<void(SqlDataSet &)> AfterOpen;

signals:
    void CurrentRecordChanged(int recNo);

private:
    QString connectionName_;
    QString sql_;
    QString clientOrder_;
    bool open_ = false;
    int recNo_ = 0;
    QSet<QString> hiddenFields_;
    QHash<QString, int> displayWidths_;
};
