#pragma once
// "语音": the sent or the pending voice messages of the user (of every user for the
// administrator) with their recipients, and the resend through the voice composer.

#include "media-messages/MessageLogWindow.h"

#include <QPointer>

#include <functional>

// What a resend hands the voice composer.
struct VoiceResendSetup
{
    QString numbers;   // comma text, put in without the number check
    QString title;
    QString text;
    QString voiceFile; // the pending message's stored voice; empty when none (or gone)
    qint64 pendingId = -1;
};

// The voice composer run on a resend; true when it sent the message or saved it as pending
// (with its own copy of the voice). Registered by the composer; unset, the log says the
// function is not installed.
std::function<bool(QWidget *owner, const VoiceResendSetup &setup)> &VoiceResendComposer();

class TVoiceSendLogForm : public TMessageLogWindow
{
    Q_OBJECT
public:
    TVoiceSendLogForm(ListSession &session, TCommon &common, bool sentView, QWidget *parent = nullptr,
                      QString settingsFile = QString());

protected:
    void Resend() override;
    // A pending message's own copy of its voice goes with it.
    void MessageDeleted(const QSqlRecord &message) override;
    virtual bool RunComposer(const VoiceResendSetup &setup);

private:
    static MessageLogSettings VoiceLogSettings();
};

// The window while it is open; the composer reloads it after a send or a save.
extern QPointer<TVoiceSendLogForm> VoiceSendLogForm;
