#pragma once
// The received-SMS box and the status-report window with their message boxes replaced by records,
// so tests read what the user would have been told and every question is answered yes.

#include "messaging/SmsInboxForm.h"
#include "messaging/StatusReportWindow.h"

#include <QStringList>

class QuietStatusReport : public TStatusReport
{
public:
    QStringList told;
    QStringList asked;

protected:
    void Inform(const QString &text) override { told << text; }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return true;
    }
};

class QuietInbox : public TSmsRecBoxForm
{
public:
    QStringList told;

protected:
    void Inform(const QString &text) override { told << text; }
    bool Confirm(const QString &) override { return true; }
};
