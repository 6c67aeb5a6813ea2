/*
 * Lets list code written against ListSession run on a TCommon, without that code knowing the
 * class.
 */
#pragma once
// TCommon as the session of the query form and the list windows.

#include "core/ListSession.h"
#include "core/QueryScmTable.h"

class TCommon;

class CommonListSession : public ListSession
{
public:
    explicit CommonListSession(TCommon &common);

    QSqlDatabase Connection() const override;
    QString CurrentUserId() const override;
    bool IsAdmin() const override;
    bool CanDeleteLogs() const override;
    QList<UserEntry> Users() const override;
    QString ExecSql(const QString &sql) override;
    void SetStatusText(const QString &text) override;
    QString SelectUser(const QString &prompt, const QString &preselectedUserId) override;
    QueryScmStore &QueryScm() override { return queryScm_; }
    QString DayCut(const QString &column) const override;
    QString Identifier(const QString &name) const override;
    QString SelectPage(int skip, int n, const QString &rest) const override;

private:
    // Not owned: TCommon makes and keeps this session in ListSessionFor, so it must outlive it.
    TCommon &common_;
    // QueryScm hands this out by reference, so what it returns must not be kept longer than the
    // session.
    QueryScmTable queryScm_;
};
