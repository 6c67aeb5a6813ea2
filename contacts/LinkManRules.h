#pragma once
// The rules of the contact editor that need no window: the checks on confirming, the group
// which fields a group shows, where the user-defined columns go and how long
// each text may be.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

class QColor;

// The first failed check of a contact being confirmed, in the order they run.
enum class LinkManCheck { Passed, NameMissing, Mobile1Invalid, Mobile2Invalid, RootGroup };

// name as typed (blanks count as a name), the two mobiles as typed, the chosen group.
LinkManCheck CheckLinkMan(const QString &name, const QString &mobile1, const QString &mobile2, int groupId);
// The message of a failed check; empty for Passed.
QString LinkManCheckMessage(LinkManCheck check);

// A group's fields column read as its list of column names; empty means every field.
QStringList GroupFieldList(const QString &fields);
// Whether a column is shown for the group's list (letter case ignored).
bool IsFieldShown(const QStringList &fieldList, const QString &column);

// User-defined column kinds and where the editor's page puts each.
enum class CustomFieldKind { Text, DateTime, Bool, Other };

struct CustomColumn
{
    QString name;
    CustomFieldKind kind = CustomFieldKind::Text;
};

struct CustomFieldPlacement
{
    QString column;
    CustomFieldKind kind = CustomFieldKind::Text;
    int labelTop = -1;   // -1: no label (check boxes)
    int controlTop = -1; // -1: no control (columns of other kinds)
    int controlWidth = 0;
};

inline constexpr int CustomFieldLeft = 8;

// Places the columns that the group's list holds (all when it is empty), from the top down.
QList<CustomFieldPlacement> PlaceCustomFields(const QList<CustomColumn> &columns, const QStringList &fieldList);
// The kind of a column from its value type, or from the type the table declares when the
// driver reports only text (declaredType may be empty).
CustomFieldKind CustomFieldKindOf(QMetaType type, const QString &declaredType);

// The text cut to the width of the contact column (ContactColumnWidth).
QString FitToColumn(const QString &column, const QString &text);
// Characters of the text past the column's width (0 when it fits); for a column counted in
// bytes, how many characters at the end would have to go.
int ExcessCharacters(const QString &column, const QString &text);

// "https://...?hl=zh-CN&btnI=q&q=" + the company, percent-encoded.
QString CompanySearchAddress(const QString &company);
// The messenger link of a QQ number; empty unless it is digits only.
QString MessengerChatAddress(const QString &number);

// addrbook.Color holds the colour as 0x00BBGGRR; null is white and a negative value black.
QColor StoredContactColor(const QVariant &stored);
qint64 ContactColorValue(const QColor &color);
