#pragma once
// The saved query schemes in table QueryScm, on TCommon's connection with bound values.

#include "core/QueryScheme.h"

class TCommon;

class QueryScmTable : public QueryScmStore
{
public:
    explicit QueryScmTable(TCommon &common) : common_(common) {}

    QString LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes) override;
    QString SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme) override;
    // The table has no key: a scheme is its row's values, and of identical rows one goes.
    QString DeleteScheme(const QueryScheme &scheme) override;
    QString MarkDefault(const QString &userId, const QString &schemeName) override;

private:
    TCommon &common_;
};
