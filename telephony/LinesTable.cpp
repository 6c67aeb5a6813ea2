/*
 * Holds edits of the table Lines in memory until Save writes them in one transaction. Load must
 * run before there are rows to show or check. Save does not look for empty numbers itself, so its
 * caller asks FirstRowWithoutNumber first.
 */
#include "telephony/LinesTable.h"

#include "core/Common.h"

#include <QSqlError>

QStringList CallIdTypeTexts()
{
    // The position is the stored value; a third text would also need the upper bound in
    // CallIdTypeDelegate raised.
    return {QStringLiteral("FSK"), QStringLiteral("DTMF")};
}

LinesTableModel::LinesTableModel(TCommon &common, QObject *parent)
    : QSqlTableModel(parent, common.Database())
    , common_(common)
{
    setEditStrategy(OnManualSubmit);
    setTable(QStringLiteral("Lines"));
}

void LinesTableModel::Load()
{
    if (!select())
        throw SqlError(lastError(), selectStatement());
    // Rows may arrive in batches; without this loop rowCount, and so FirstRowWithoutNumber, could
    // miss later lines.
    while (canFetchMore())
        fetchMore();
    const struct
    {
        const char *field;
        const char *caption;
    } captions[] = {{"cardId", "设备编码"}, {"iLineNo", "通道号"}, {"PhoneNums", "电话号码"},
                    {"CallIdType", "来电格式"}, {"ClientIP", "客户端IP"}};
    for (const auto &caption : captions)
        setHeaderData(fieldIndex(QLatin1String(caption.field)), Qt::Horizontal, QString::fromUtf8(caption.caption));
}

int LinesTableModel::FirstRowWithoutNumber() const
{
    const int column = PhoneNumsColumn();
    for (int row = 0; row < rowCount(); ++row) {
        // A number of blanks only counts as empty.
        if (index(row, column).data(Qt::EditRole).toString().trimmed().isEmpty())
            return row;
    }
    return -1;
}

QString LinesTableModel::Save()
{
    try {
        SqlTransaction transaction(common_);
        if (!submitAll())
            return lastError().text();
        transaction.Commit();
    } catch (const SqlError &error) {
        return error.Text();
    }
    return QString();
}

Qt::ItemFlags LinesTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QSqlTableModel::flags(index);
    if (index.column() != PhoneNumsColumn() && index.column() != CallIdTypeColumn())
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

QVariant LinesTableModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QSqlTableModel::data(index, role);
    // Null stays blank instead of turning into 0, "FSK". 1 shows "DTMF", an unlisted 5 shows "5",
    // and the edit role still gives the number.
    if (role == Qt::DisplayRole && index.column() == CallIdTypeColumn() && !value.isNull())
        return CallIdTypeTexts().value(value.toInt(), value.toString());
    return value;
}
