#pragma once
// The keys of a list's rows in the list's order, as read once from the database: whole numbers
// as numbers, anything else as UTF-8 texts in one buffer, so a million keys take a few bytes more
// than their texts. No widgets, no SQL.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

class ListKeys
{
public:
    void Clear();
    // Appends the key of the next row; a null key is kept as an empty text.
    void Append(const QVariant &key);
    qsizetype Size() const { return texts_ ? qsizetype(ends_.size()) : qsizetype(numbers_.size()); }
    // The key of the row as it was read (a number or a text); null outside the list.
    QVariant At(qsizetype row) const;
    // The key of the row as text, as keys are compared.
    QString TextAt(qsizetype row) const;
    // The row of each of the keys (by their texts) that the list holds, from one pass over it.
    QHash<QString, qsizetype> RowsOf(const QSet<QString> &keys) const;

private:
    // From numbers to texts, once a key is no whole number.
    void BecomeTexts();

    bool texts_ = false;
    QVector<qint64> numbers_;
    QByteArray buffer_;
    QVector<qsizetype> ends_;
};
