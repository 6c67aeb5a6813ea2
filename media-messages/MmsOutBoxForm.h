#pragma once
// "彩信": the user's pending MMS (every user's for the administrator) with their recipients; a
// send opens a new composer on the pending row, so that sending or saving again reuses it.

#include "media-messages/MmsLogWindow.h"

#include <QPointer>

class TMMSOutBoxForm : public TMmsLogWindow
{
    Q_OBJECT
public:
    explicit TMMSOutBoxForm(ListSession &session, TCommon &common, QWidget *parent = nullptr,
                            QString settingsFile = QString());

protected:
    void Resend() override;
};

extern QPointer<TMMSOutBoxForm> MMSOutBoxForm;
