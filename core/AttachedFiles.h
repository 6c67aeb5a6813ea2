#pragma once
// The attached files of a record: rows of a file table (ID, the owner's key, FileName, FileData)
// such as ProduceFile, OrderFile or WorkFile. The owner's key is kept as text, as the tables
// store it. No widgets: AttachedFilesView shows and edits them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class TCommon;

struct AttachedFileTable
{
    QString table;       // "ProduceFile"
    QString ownerColumn; // "ProduceId"
};

struct AttachedFile
{
    qint64 id = 0;
    QString fileName;
};

class AttachedFiles
{
public:
    AttachedFiles(TCommon &common, AttachedFileTable table) : common_(common), table_(std::move(table)) {}

    const AttachedFileTable &Table() const { return table_; }

    // The owner's files in the order they were added. Throws SqlError.
    QList<AttachedFile> List(const QString &ownerKey) const;
    // Stores the file's bytes under its name without folder; its row's ID. Throws SqlError.
    qint64 Add(const QString &ownerKey, const QString &fileName, const QByteArray &data);
    // The stored bytes; empty when the row is gone. Throws SqlError.
    QByteArray Data(qint64 id) const;
    // Throws SqlError.
    void Remove(const QList<qint64> &ids);
    void RemoveAll(const QString &ownerKey);

    // The statement deleting the files of the owners a select of keys finds
    // ("select ID from Produce where ..."), to run in the owners' own delete transaction.
    static QString DeleteOfOwnersSql(const AttachedFileTable &table, const QString &ownerKeySelect);

private:
    TCommon &common_;
    AttachedFileTable table_;
};
