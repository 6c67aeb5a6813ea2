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
    // The held numbers asked about, and the answer.
    QStringList heldAsked;
    QStringList heldAnswered; // of those asked about, the ones the service answered
    bool sendHeld = false;
    int noticesShown = 0;
    // The composer's own notice windows instead of the count alone.
    bool realNotices = false;

protected:
    void Inform(const QString &text) override { informed << text; }
    void InformAfterClose(const QString &text) override { informed << text; }
    bool AskRetry(const QString &question) override
    {
        questions << question;
        return retryAnswers.isEmpty() ? false : retryAnswers.takeFirst();
    }
    void InformNumbers(const QString &text, const QString &numbers) override
    {
        informed << (numbers.isEmpty() ? text : text + QLatin1Char('\n') + numbers);
    }
    bool AskSendHeld(const HeldNumbers &held) override
    {
        heldAsked << held.All();
        heldAnswered << held.answered;
        return sendHeld;
    }
    void ShowSendNotices() override
    {
        ++noticesShown;
        if (realNotices)
            TSMSSendForm::ShowSendNotices();
    }
};
