#pragma once
// The settings window's mailbox list: "邮箱地址" and the check box "是否启用", whose toggle is
// stored at once. A row without an address cannot be toggled.

#include "email/MailSettings.h"

#include <QAbstractTableModel>

#include <functional>

class MailboxListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { AddressColumn, EnabledColumn, ColumnCount };

    // store writes a toggle and returns false (after telling the user) when it failed.
    explicit MailboxListModel(std::function<bool(qint64 id, bool enabled)> store, QObject *parent = nullptr);

    void SetRows(QList<MailboxRow> rows);
    const QList<MailboxRow> &Rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    std::function<bool(qint64, bool)> store_;
    QList<MailboxRow> rows_;
};
