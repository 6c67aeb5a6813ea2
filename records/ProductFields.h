#pragma once
// The fields of a product (table Produce) as the product window lists, edits, exports and
// imports them: name, caption, kind and list width. The fifteen custom fields take the
// captions of the chosen group's top-level group. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

enum class ProductFieldKind { Text, Memo, Money, Number, Date };

struct ProductField
{
    QString name;
    QString caption;
    ProductFieldKind kind = ProductFieldKind::Text;
    int width = 0;
};

// The list's fields in list order (ID, GroupId and Picture are no list columns); the custom
// fields captioned by customCaptions (fifteen texts, see ProductGroupList::CustomCaptions), or
// by their own names when it is short.
QList<ProductField> ProductListFields(const QStringList &customCaptions = {});
// The field whose caption is the text; nullptr when none.
const ProductField *ProductFieldByCaption(const QList<ProductField> &fields, const QString &caption);

// A stored value as the list and the CSV export show it: dates as "yyyy-MM-dd", money and
// numbers without trailing zeros.
QString ProductCellText(const ProductField &field, const QVariant &value);
