/*
 * Builds product statements, reads and writes single product rows, and turns typed texts into
 * values a column can take. Load and Save share the names of StoredFieldNames, which decide both
 * what is read and which entries of a map reach the database. A row that is gone gives an empty
 * map or empty bytes, not an error.
 */
#include "records/ProductStore.h"

#include "core/Common.h"
#include "records/RecordEditors.h"
#include "core/CommonFormats.h"
#include "core/SqlLiteral.h"

#include <QRegularExpression>
#include <QSqlRecord>

QString ProductGroupCondition(const QString &ids)
{
    return ids.isEmpty() ? QString() : QStringLiteral("[GroupId] in(") + ids + u')';
}

AttachedFileTable ProductFileTable()
{
    return {QStringLiteral("ProduceFile"), QStringLiteral("ProduceId")};
}


// The statement is complete, without marks to bind: SqlLiteral writes the group number and the
// keys into the text.
QString MoveProductsSql(const QStringList &keys, int groupId)
{
    return QStringLiteral("update Produce set groupId=%1 where [ID] in(%2)")
        .arg(SqlLiteral::Number(qint64(groupId)), SqlLiteral::TextList(keys));
}

// Looks only at the markers at both ends; the data between them is not decoded.
bool IsJpegStream(const QByteArray &bytes)
{
    return bytes.size() >= 4 && bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9");
}

const char *PictureFormat(const QByteArray &bytes)
{
    return IsJpegStream(bytes) ? "JPG" : "BMP";
}

QUrl ProductLinkUrl(const QString &link)
{
    const QString text = link.trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only a text without any colon is completed. "x.cn:8080" is therefore left alone, reads as
    // having the scheme "x.cn" and ends as an invalid URL, as does a path that starts with a slash
    // or backslash.
    if (scheme.isEmpty() && !text.startsWith(u'/') && !text.startsWith(u'\\') && !text.contains(u':'))
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString finalScheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (finalScheme != QLatin1String("http") && finalScheme != QLatin1String("https")))
        return QUrl();
    return url;
}

// There are three outcomes: no value means the text is refused, a null QVariant means the field is
// emptied, and anything else is the value to store. Callers must keep the first two apart.
std::optional<QVariant> ProductFieldValue(const ProductField &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (field.kind) {
    case ProductFieldKind::Money: {
        if (trimmed.isEmpty())
            return QVariant();
        // The digits as typed: a decimal column gets exactly them.
        static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
        // "12.50", "5." and ".5" pass; "1,200", "1e3" and a single "." are refused.
        if (!decimal.match(trimmed).hasMatch())
            return std::nullopt;
        // A leading plus is dropped, so "+12.50" is stored as "12.50"; trailing zeros stay.
        return QVariant(trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed);
    }
    case ProductFieldKind::Number: {
        if (trimmed.isEmpty())
            return QVariant();
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(number);
    }
    case ProductFieldKind::Date: {
        if (trimmed.isEmpty())
            return QVariant();
        const QDateTime dateTime = CommonFormats::ParseDateTime(trimmed);
        if (!dateTime.isValid())
            return std::nullopt;
        return QVariant(dateTime);
    }
    default:
        // Other kinds keep the text untrimmed, so a single blank is stored as a blank and only a
        // truly empty text becomes null.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
}

namespace ProductStore {

namespace {

QStringList StoredFieldNames()
{
    QStringList names;
    for (const ProductField &field : ProductListFields())
        names << field.name;
    return names << QStringLiteral("GroupId");
}

} // namespace

QVariantMap Load(TCommon &common, qint64 id)
{
    const QStringList names = StoredFieldNames();
    QSqlQuery query = common.ExecSql(
        QStringLiteral("select ID,%1 from Produce where ID=?").arg(names.join(u',')), {id});
    return query.next() ? RecordValues(query.record()) : QVariantMap();
}

// Columns and bound values grow side by side, so each mark meets its own value. An insert returns
// the new ID, an update the id it was given.
qint64 Save(TCommon &common, qint64 id, const QVariantMap &values)
{
    const QStringList known = StoredFieldNames();
    QStringList columns;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!known.contains(it.key()))
            continue; // only the product's own fields reach the statement
        columns << it.key();
        bound << common.Dialect().BindValue(it.value());
    }
    // Without a known field no statement runs; with id 0 no product is added and the result is 0.
    if (columns.isEmpty())
        return id;
    if (id == 0) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query = common.ExecSql(
            QStringLiteral("insert into Produce (%1) values (%2)").arg(columns.join(u','), marks.join(u',')), bound);
        return query.lastInsertId().toLongLong();
    }
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral("=?");
    bound << id;
    common.ExecSql(QStringLiteral("update Produce set %1 where ID=?").arg(assignments.join(u',')), bound);
    return id;
}

QByteArray Picture(TCommon &common, qint64 id)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("select Picture from Produce where ID=?"), {id});
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

void SetPicture(TCommon &common, qint64 id, const QByteArray &bytes)
{
    // The null keeps the byte-array type, since a database driver may need a parameter's type even
    // when it carries no value.
    common.ExecSql(QStringLiteral("update Produce set Picture=? where ID=?"),
                   {bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes), id});
}

} // namespace ProductStore
