#pragma once
// Products in the database: one product's values read and stored with bound values, its
// picture, the delete and move statements of the list, and what the window's texts turn into
// (numbers, dates, the link). No widgets.

#include "core/AttachedFiles.h"
#include "records/ProductFields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class TCommon;

// "[GroupId] in(" + ids + ")"; empty for no ids (every group).
QString ProductGroupCondition(const QString &ids);
// The product's file table.
AttachedFileTable ProductFileTable();
// Moves the products to the group.
QString MoveProductsSql(const QStringList &keys, int groupId);

// The bytes begin with FF D8 and end with FF D9.
bool IsJpegStream(const QByteArray &bytes);
// "JPG" for a JPEG stream, else "BMP": how the stored picture is read and exported.
const char *PictureFormat(const QByteArray &bytes);

// The address a product's link opens: an http(s) address, or a text without a scheme read as
// one ("www.x.cn"); an invalid URL for anything else (files, programs, other schemes).
QUrl ProductLinkUrl(const QString &link);

// What a typed text stores in a field: money as its decimal text (no binary floating point on
// the way), numbers as double, dates as date and time, empty texts as null. Nothing when the
// text is not a value of the field's kind.
std::optional<QVariant> ProductFieldValue(const ProductField &field, const QString &text);

namespace ProductStore {

// The stored values of the product's fields (ProductListFields, GroupId and ID); empty when
// the product is gone. Throws SqlError.
QVariantMap Load(TCommon &common, qint64 id);
// Stores the values of the given fields (names of ProductListFields, GroupId); id 0 adds a
// product. The product's ID. Throws SqlError.
qint64 Save(TCommon &common, qint64 id, const QVariantMap &values);

// The picture's bytes, empty when there is none. Throws SqlError.
QByteArray Picture(TCommon &common, qint64 id);
// Empty bytes clear it. Throws SqlError.
void SetPicture(TCommon &common, qint64 id, const QByteArray &bytes);

} // namespace ProductStore
