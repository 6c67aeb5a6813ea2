/*
 * Defines the product's columns and the text form of their values. ProductListFields joins the
 * fixed fields, the custom fields, the owner and the remark into one ordered list;
 * ProductFieldByCaption finds an entry of such a list by its heading, and ProductCellText uses the
 * entry's kind to format a stored value.
 */
#include "records/ProductFields.h"

#include "core/CommonFormats.h"
#include "records/ProductGroups.h"

#include <QRegularExpression>
#include <QVariant>

QList<ProductField> ProductListFields(const QStringList &customCaptions)
{
    using K = ProductFieldKind;
    // Each entry is name, caption, kind and list width. The order here is the order of the columns
    // in the list and in the import template.
    QList<ProductField> fields = {
        {QStringLiteral("PdCD"), QStringLiteral("商品编号"), K::Text, 80},
        {QStringLiteral("PdName"), QStringLiteral("商品名称"), K::Text, 150},
        {QStringLiteral("Barcode"), QStringLiteral("商品条码"), K::Text, 100},
        {QStringLiteral("PdDesc"), QStringLiteral("描述"), K::Text, 200},
        {QStringLiteral("Spec"), QStringLiteral("规格"), K::Text, 60},
        {QStringLiteral("Unit"), QStringLiteral("单位"), K::Text, 40},
        {QStringLiteral("Weight"), QStringLiteral("重量"), K::Text, 50},
        {QStringLiteral("Color"), QStringLiteral("颜色"), K::Text, 50},
        {QStringLiteral("Principal"), QStringLiteral("负责人"), K::Text, 70},
        {QStringLiteral("InPrice"), QStringLiteral("进货价格"), K::Money, 60},
        {QStringLiteral("OutPrice"), QStringLiteral("批发价格"), K::Money, 60},
        {QStringLiteral("RetailPrice"), QStringLiteral("零售价格"), K::Money, 60},
        {QStringLiteral("Discount"), QStringLiteral("折扣"), K::Number, 40},
        {QStringLiteral("Integral"), QStringLiteral("积分"), K::Number, 50},
        {QStringLiteral("Link"), QStringLiteral("链接"), K::Text, 150},
        {QStringLiteral("Area"), QStringLiteral("地区"), K::Text, 50},
    };
    const QStringList custom = ProductCustomFields();
    for (qsizetype i = 0; i < custom.size(); ++i) {
        // value() gives an empty string past the end, so a missing caption and an empty one both
        // fall back to the field's own name.
        const QString caption = customCaptions.value(i);
        fields << ProductField{custom.at(i), caption.isEmpty() ? custom.at(i) : caption,
                               i < ProductCustomTextCount ? K::Text : K::Date, 100};
    }
    fields << ProductField{QStringLiteral("UserId"), QStringLiteral("所属用户"), K::Text, 80};
    fields << ProductField{QStringLiteral("NT"), QStringLiteral("备注"), K::Memo, 200};
    return fields;
}

const ProductField *ProductFieldByCaption(const QList<ProductField> &fields, const QString &caption)
{
    // The first match wins: a custom field captioned "规格" is never found, since Spec comes
    // earlier. The pointer refers into the caller's list and is valid only while that list lives
    // unchanged.
    for (const ProductField &field : fields) {
        if (field.caption == caption)
            return &field;
    }
    return nullptr;
}

QString ProductCellText(const ProductField &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (field.kind) {
    case ProductFieldKind::Date: {
        // The value may be a real date-time or text; text that cannot be parsed as a date is shown
        // as it is stored.
        const QDateTime dateTime = value.typeId() == QMetaType::QDateTime
                                       ? value.toDateTime()
                                       : CommonFormats::ParseDateTime(value.toString());
        return dateTime.isValid() ? CommonFormats::DateText(dateTime.date()) : value.toString();
    }
    case ProductFieldKind::Money:
    case ProductFieldKind::Number: {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        // Four decimals are written first, so the pattern strips zeros only after a decimal point:
        // 12.5 becomes "12.5000" and then "12.5", 100 becomes "100.0000" and then "100". Further
        // decimals are rounded, 12.34567 giving "12.3457".
        return ok ? QString::number(number, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                  : value.toString();
    }
    default:
        return value.toString();
    }
}
