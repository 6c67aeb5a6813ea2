#include "core/ListKeys.h"

namespace {

bool IsWholeNumber(const QVariant &key)
{
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

void ListKeys::Clear()
{
    texts_ = false;
    numbers_ = {};
    buffer_ = {};
    ends_ = {};
}

void ListKeys::BecomeTexts()
{
    texts_ = true;
    ends_.reserve(numbers_.size());
    for (const qint64 number : std::as_const(numbers_)) {
        buffer_ += QByteArray::number(number);
        ends_ << buffer_.size();
    }
    numbers_ = {};
}

void ListKeys::Append(const QVariant &key)
{
    if (!texts_ && IsWholeNumber(key)) {
        numbers_ << key.toLongLong();
        return;
    }
    if (!texts_)
        BecomeTexts();
    buffer_ += key.toString().toUtf8();
    ends_ << buffer_.size();
}

QString ListKeys::TextAt(qsizetype row) const
{
    if (row < 0 || row >= Size())
        return QString();
    if (!texts_)
        return QString::number(numbers_.at(row));
    const qsizetype start = row == 0 ? 0 : ends_.at(row - 1);
    return QString::fromUtf8(buffer_.constData() + start, ends_.at(row) - start);
}

QVariant ListKeys::At(qsizetype row) const
{
    if (row < 0 || row >= Size())
        return QVariant();
    return texts_ ? QVariant(TextAt(row)) : QVariant(numbers_.at(row));
}

QHash<QString, qsizetype> ListKeys::RowsOf(const QSet<QString> &keys) const
{
    QHash<QString, qsizetype> rows;
    if (keys.isEmpty())
        return rows;
    if (!texts_) {
        QHash<qint64, QString> wanted;
        for (const QString &key : keys) {
            bool number = false;
            const qint64 value = key.toLongLong(&number);
            if (number)
                wanted.insert(value, key);
        }
        for (qsizetype row = 0; row < numbers_.size() && rows.size() < wanted.size(); ++row) {
            const auto found = wanted.constFind(numbers_.at(row));
            if (found != wanted.cend())
                rows.insert(*found, row);
        }
        return rows;
    }
    // The texts compared as bytes, without a string made of every key.
    QHash<QByteArray, QString> wanted;
    for (const QString &key : keys)
        wanted.insert(key.toUtf8(), key);
    qsizetype start = 0;
    for (qsizetype row = 0; row < ends_.size() && rows.size() < wanted.size(); ++row) {
        const qsizetype end = ends_.at(row);
        const auto found = wanted.constFind(QByteArray::fromRawData(buffer_.constData() + start, end - start));
        if (found != wanted.cend())
            rows.insert(*found, row);
        start = end;
    }
    return rows;
}
