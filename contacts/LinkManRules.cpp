/*
 * Holds the contact editor's decisions as free functions that keep no state between calls. The
 * group's field list flows from GroupFieldList through IsFieldShown into PlaceCustomFields, with
 * an empty list meaning no restriction throughout. ExcessCharacters measures with FitToColumn, so
 * both follow the same width. The two colour functions undo each other for values from 0 to
 * 0xFFFFFF.
 */
#include "contacts/LinkManRules.h"

#include "contacts/ContactColumns.h"
#include "contacts/ContactGroups.h"
#include "core/NumberCheck.h"
#include "core/Utils.h"

#include <QColor>
#include <QUrl>

namespace {

const QString SearchPage = QStringLiteral("https://www.google.com/search?hl=zh-CN&btnI=q&q=");
const QString MessengerChatLink = QStringLiteral("tencent://message/?uin=");

} // namespace

LinkManCheck CheckLinkMan(const QString &name, const QString &mobile1, const QString &mobile2, int groupId)
{
    // The first failure ends the checks, so their order decides which message the user sees. Empty
    // mobiles pass, since a contact needs neither number.
    if (name.isEmpty())
        return LinkManCheck::NameMissing;
    if (!mobile1.isEmpty() && !IsMobileNumber(mobile1))
        return LinkManCheck::Mobile1Invalid;
    if (!mobile2.isEmpty() && !IsMobileNumber(mobile2))
        return LinkManCheck::Mobile2Invalid;
    if (groupId == AllContactsGroupId)
        return LinkManCheck::RootGroup;
    return LinkManCheck::Passed;
}

QString LinkManCheckMessage(LinkManCheck check)
{
    switch (check) {
    case LinkManCheck::NameMissing:
        return QStringLiteral("请输入联系人姓名");
    case LinkManCheck::Mobile1Invalid:
    case LinkManCheck::Mobile2Invalid:
        return QStringLiteral("请输入正确的手机号码或小灵通号码");
    case LinkManCheck::RootGroup:
        return QStringLiteral("所属分组不能选择'全部联系人'，请重新选择");
    case LinkManCheck::Passed:
        break;
    }
    return {};
}

QStringList GroupFieldList(const QString &fields)
{
    // Blank text must become a truly empty list, because a list holding one empty name would make
    // IsFieldShown hide the named columns.
    if (fields.trimmed().isEmpty())
        return {};
    return FromCommaText(fields);
}

bool IsFieldShown(const QStringList &fieldList, const QString &column)
{
    return fieldList.isEmpty() || fieldList.contains(column, Qt::CaseInsensitive);
}

QList<CustomFieldPlacement> PlaceCustomFields(const QList<CustomColumn> &columns, const QStringList &fieldList)
{
    constexpr int LabelStep = 16;
    constexpr int ControlStep = 32;
    QList<CustomFieldPlacement> placements;
    // y is the next free top edge. A Text column followed by a Bool one gets its label at 10 and
    // its control at 26; the check box then goes at 58 and the next column would start at 90.
    int y = 10;
    for (const CustomColumn &column : columns) {
        // A hidden column is skipped before y moves, so it leaves no gap.
        if (!IsFieldShown(fieldList, column.name))
            continue;
        CustomFieldPlacement placement{column.name, column.kind};
        switch (column.kind) {
        case CustomFieldKind::Text:
        case CustomFieldKind::DateTime:
            placement.labelTop = y;
            y += LabelStep;
            placement.controlTop = y;
            placement.controlWidth = column.kind == CustomFieldKind::Text ? 330 : 150;
            y += ControlStep;
            break;
        case CustomFieldKind::Bool:
            placement.controlTop = y;
            placement.controlWidth = 150;
            y += ControlStep;
            break;
        // Only a label is placed: controlTop stays -1 and the next column follows 16 further down.
        case CustomFieldKind::Other:
            placement.labelTop = y;
            y += LabelStep;
            break;
        }
        placements.append(placement);
    }
    return placements;
}

CustomFieldKind CustomFieldKindOf(QMetaType type, const QString &declaredType)
{
    switch (type.id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return CustomFieldKind::DateTime;
    case QMetaType::Bool:
        return CustomFieldKind::Bool;
    // A text value may stand for a date or a flag, so the declared type decides: "DATETIME" gives
    // DateTime and "boolean" gives Bool, while "varchar(20)" or an empty type stays Text.
    case QMetaType::QString: {
        const QString declared = declaredType.trimmed().toLower();
        if (declared.startsWith(QLatin1String("datetime")) || declared == QLatin1String("date"))
            return CustomFieldKind::DateTime;
        if (declared == QLatin1String("bit") || declared.startsWith(QLatin1String("bool")))
            return CustomFieldKind::Bool;
        return CustomFieldKind::Text;
    }
    default:
        return CustomFieldKind::Other;
    }
}

QString FitToColumn(const QString &column, const QString &text)
{
    return CutToColumnWidth(text, ContactColumnWidth(column));
}

int ExcessCharacters(const QString &column, const QString &text)
{
    // Counts UTF-16 units, as QString does: 12 units cut to 10 give 2.
    return int(text.size() - FitToColumn(column, text).size());
}

QString CompanySearchAddress(const QString &company)
{
    // Percent-encoding leaves plain ASCII, so fromLatin1 loses nothing, and an "&" in the name
    // becomes %26 instead of starting another parameter.
    return SearchPage + QString::fromLatin1(QUrl::toPercentEncoding(company));
}

QString MessengerChatAddress(const QString &number)
{
    if (number.isEmpty())
        return {};
    for (QChar c : number) {
        // Compares with the ASCII digits, so digits of other scripts are refused too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    return MessengerChatLink + number;
}

QColor StoredContactColor(const QVariant &stored)
{
    // Has to come before the conversion, since a null would convert to 0 and show as black instead
    // of white.
    if (stored.isNull() || !stored.isValid())
        return Qt::white;
    const qint64 value = stored.toLongLong();
    if (value < 0)
        return Qt::black;
    // Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 ContactColorValue(const QColor &color)
{
    // The reverse packing; the colour's alpha is not kept.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
