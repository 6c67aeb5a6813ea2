#pragma once
// The composer's recipient grid over its queue dataset: the columns 发送 (a tick), the number
// (手机号码; the fax composer's queue names it 传真号码), 姓名 and 单位, whatever the dataset's select holds, so that keys and owners never show. It follows
// the dataset through every reopen; a closed dataset gives the captions and no rows. The dataset
// must outlive every use of the model.

#include <QAbstractTableModel>
#include <QString>

class SqlDataSet;

class SmsQueueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Mark, Number, Name, Unit, ColumnCount };
    // The value the grid sorts by: the 发送 bit, the texts as stored.
    static constexpr int SortRole = Qt::UserRole;

    explicit SmsQueueModel(SqlDataSet &queue, QObject *parent = nullptr,
                           QString numberField = QStringLiteral("手机号码"));

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The sendqueue ID of a row; 0 when there is none.
    qint64 RowId(int row) const;
    // The row of a sendqueue ID; -1 when it is not listed.
    int RowOf(qint64 id) const;

private:
    SqlDataSet &queue_;
    QString numberField_;
};
