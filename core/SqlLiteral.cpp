/*
 * Turns values into SQL literal text and keeps the list of open dialects that decides how texts
 * are quoted. Text() asks the dialect published last and falls back on PlainText() when there is
 * none; dates, lists of texts and "like" patterns go through it, while numbers and identifiers do
 * not depend on the dialect. UseDialect() and ForgetDialect() change the list under a lock and
 * then publish its last entry in an atomic pointer.
 */
#include "core/SqlLiteral.h"

#include "core/CommonFormats.h"
#include "core/SqlDialect.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace SqlLiteral {

namespace {

// The dialects of the open connections, the latest last; Text() reads the latest without a lock.
std::mutex openDialectsLock;
std::vector<const SqlDialect *> openDialects;
std::atomic<const SqlDialect *> textDialect{nullptr};

// The caller holds openDialectsLock, since the vector is read here. The release store pairs with
// the acquire load in Text().
void PublishLatestDialect()
{
    textDialect.store(openDialects.empty() ? nullptr : openDialects.back(), std::memory_order_release);
}

} // namespace

QString PlainText(const QString &text)
{
    QString quoted = text;
    quoted.remove(QChar(0));
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString Text(const QString &text)
{
    const SqlDialect *dialect = textDialect.load(std::memory_order_acquire);
    return dialect ? dialect->TextLiteral(text) : PlainText(text);
}

QString LikeContains(const QString &text)
{
    // The outer "%" are added after the escaping, so they alone act as wildcards; quoting comes
    // last and covers the whole pattern.
    return Text(QLatin1Char('%') + SqlDialect::LikeLiteral(text) + QLatin1Char('%')) + QStringLiteral(" escape '!'");
}

void UseDialect(const SqlDialect *dialect)
{
    const std::lock_guard<std::mutex> hold(openDialectsLock);
    openDialects.push_back(dialect);
    PublishLatestDialect();
}

void ForgetDialect(const SqlDialect *dialect)
{
    const std::lock_guard<std::mutex> hold(openDialectsLock);
    // Searched from the back, so the latest entry goes when a dialect was entered twice. base()
    // points one past the reverse iterator's element, hence the std::next below.
    const auto found = std::find(openDialects.rbegin(), openDialects.rend(), dialect);
    if (found != openDialects.rend())
        openDialects.erase(std::next(found).base());
    PublishLatestDialect();
}

QString TextList(const QStringList &texts)
{
    QStringList quoted;
    quoted.reserve(texts.size());
    for (const QString &text : texts)
        quoted << Text(text);
    return quoted.join(QLatin1Char(','));
}

QString Number(qint64 value)
{
    return QString::number(value);
}

QString NumberList(const QList<qint64> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (qint64 value : values)
        texts << Number(value);
    return texts.join(QLatin1Char(','));
}

QString Number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Shortest text that reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> ParseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Whole numbers go first to keep every digit: 9007199254740993 read as a double would end in
    // 2.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return Number(whole);
    const double value = trimmed.toDouble(&ok);
    if (ok && std::isfinite(value))
        return Number(value);
    return std::nullopt;
}

QString Identifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

QString QuotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Date(const QDate &date)
{
    return Text(CommonFormats::DateText(date));
}

QString DateTime(const QDateTime &dateTime)
{
    return Text(CommonFormats::DateTimeText(dateTime));
}

} // namespace SqlLiteral
