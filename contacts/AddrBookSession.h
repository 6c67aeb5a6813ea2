#pragma once
// The query form's view of TCommon for the contact list, and the status-bar text, until TCommon
// provides both itself.

#include "core/ListSession.h"

class TCommon;

class CommonQueryScmStore : public QueryScmStore
{
public:
    explicit CommonQueryScmStore(TCommon &common) : common_(common) {}

    QString LoadSchemes(const QString &formName, const QString &userId, QList<QueryScheme> &schemes) override;
    QString SaveScheme(const QString &formName, const QString &userId, QueryScheme &scheme) override;
    QString DeleteScheme(const QueryScheme &scheme) override;
    QString MarkDefault(const QString &userId, const QString &schemeName) override;

private:
    TCommon &common_;
};

class AddrBookSession : public ListSession
{
public:
    explicit AddrBookSession(TCommon &common) : common_(common), store_(common) {}

    QSqlDatabase Connection() const override;
    QString CurrentUserId() const override;
    bool IsAdmin() const override;
    bool CanDeleteLogs() const override;
    QList<UserEntry> Users() const override;
    QString ExecSql(const QString &sql) override;
    void SetStatusText(const QString &text) override;
    QString SelectUser(const QString &prompt, const QString &preselectedUserId) override;
    QueryScmStore &QueryScm() override { return store_; }
    QString DayCut(const QString &column) const override;

private:
    TCommon &common_;
    CommonQueryScmStore store_;
};

// Panel 0 of the main window's status bar; nothing while there is no main window.
void ShowStatusText(const QString &text);
