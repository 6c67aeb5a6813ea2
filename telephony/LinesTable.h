#pragma once
// The table Lines as the line table editor changes it: existing rows only, the device code and
// channel fixed, the caller-ID format shown as "FSK"/"DTMF", and every change stored at once in
// one transaction after every row has a telephone number.

#include <QSqlTableModel>

class TCommon;

class LinesTableModel : public QSqlTableModel
{
    Q_OBJECT
public:
    LinesTableModel(TCommon &common, QObject *parent = nullptr);

    // "select * from Lines" with the editor's captions. Throws SqlError.
    void Load();
    // The first row whose telephone number is empty, pending changes counted; -1 when none is.
    int FirstRowWithoutNumber() const;
    // Stores the pending changes in one transaction; the database's text on failure, else empty.
    QString Save();

    int PhoneNumsColumn() const { return fieldIndex(QStringLiteral("PhoneNums")); }
    int CallIdTypeColumn() const { return fieldIndex(QStringLiteral("CallIdType")); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TCommon &common_;
};

// "FSK" for 0, "DTMF" for 1.
QStringList CallIdTypeTexts();
