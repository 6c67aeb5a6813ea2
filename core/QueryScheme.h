#pragma once
// Saved query schemes (table QueryScm): the stored text of a condition list and the store that
// keeps the schemes of one window and user.

#include "core/SearchCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

// Rows joined by "[|]", a row's four texts by "-|-". A "|" or "\" inside a text is written
// after a "\", so texts holding the separators survive; texts without them read as before.
QString EncodeSchemeText(const QList<SearchRow> &rows);
// False when a row does not hold exactly four texts; rows is then left empty.
bool DecodeSchemeText(const QString &text, QList<SearchRow> &rows);

inline const QString BadSchemeMessage = QStringLiteral("查询方案格式不正确");

struct QueryScheme
{
    QVariant id; // the store's own key of the row
    QString name;
    QString queryText;
    bool isDefault = false;
};

// What the query form needs of the database; each call returns an error text, empty on success.
class QueryScmStore
{
public:
    virtual ~QueryScmStore() = default;
    // The schemes of FormName formName and UserId userId, in stored order.
    virtual QString LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes) = 0;
    // Appends a row (isDefault false) and sets scheme.id.
    virtual QString SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme) = 0;
    virtual QString DeleteScheme(const QueryScheme &scheme) = 0;
    // Sets isDefault on every scheme of that name and user.
    virtual QString MarkDefault(const QString &userId, const QString &schemeName) = 0;
};
