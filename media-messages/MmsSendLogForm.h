#pragma once
// "彩信": the user's sent MMS (every user's for the administrator) with their recipients. In the
// main window it sends a logged MMS again through a new composer; opened by a composer as its
// picker it hands that composer a logged MMS or one number and closes.

#include "media-messages/MmsLogWindow.h"

#include <QPointer>

class TMMSSendLogForm : public TMmsLogWindow
{
    Q_OBJECT
public:
    enum { MainWindowMode = 0, PickerMode = 1 };

    // composer: the composer served in the picker mode; none in the main window's mode.
    TMMSSendLogForm(ListSession &session, TCommon &common, MmsComposer *composer, int mode,
                    QWidget *parent = nullptr, QString settingsFile = QString());

    const int Mode;
    MmsComposer *const Composer;

    void NumbersDoubleClick();

protected:
    void Resend() override;
};

// The main window's send log while it is open; a picker leaves it alone.
extern QPointer<TMMSSendLogForm> MMSSendLogForm;
