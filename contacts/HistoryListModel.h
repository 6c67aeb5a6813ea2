#pragma once
// The columns a history tab shows of its dataset, in the tab's order and with its titles, and
// the texts of its cells: call types as 呼入/呼出, call durations in minutes and seconds, SMS
// times in their short form. Read-only.

#include "contacts/HistoryConditions.h"

#include "core/ColumnPickModel.h"

#include <QList>
#include <QString>

struct HistoryColumn
{
    QString field;
    QString title;
    int width = 0; // pixels; 0: as the view likes
};

// The shown columns of a tab; nothing for the attachment tab.
QList<HistoryColumn> HistoryColumnsOf(HistoryTab tab);
// The text a cell of the field shows for the stored value.
QString HistoryCellText(HistoryTab tab, const QString &field, const QVariant &value);

class HistoryListModel : public ColumnPickModel
{
    Q_OBJECT
public:
    HistoryListModel(HistoryTab tab, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    const QList<HistoryColumn> &Columns() const { return columns_; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void MapColumns();

    HistoryTab tab_;
    QList<HistoryColumn> columns_;
};
