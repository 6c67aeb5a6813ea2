#pragma once
// The SMS composer with its message boxes answered by the test.

#include "messaging/SmsSendForm.h"

#include <QStringList>

class ScriptedSmsSendForm : public TSMSSendForm
{
public:
    using TSMSSendForm::TSMSSendForm;
    QStringList informed;
    QStringList questions;
    QList<bool> retryAnswers;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool AskRetry(const QString &question) override
    {
        questions << question;
        return retryAnswers.isEmpty() ? false : retryAnswers.takeFirst();
    }
};
