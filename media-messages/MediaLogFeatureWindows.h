#pragma once
// Registers the fax, voice and MMS logs as feature windows of the main window; the fax and voice
// openers choose the sent or pending view through the log windows' mode. The MMS send log also
// serves the composer as its picker. Header-only: the shell calls it, so this library needs no
// shell symbols.

#include "core/Common.h"
#include "media-messages/FaxSendLogForm.h"
#include "media-messages/MmsComposer.h"
#include "media-messages/MmsOutBoxForm.h"
#include "media-messages/MmsSendLogForm.h"
#include "media-messages/VoiceSendLogForm.h"
#include "core/FeatureWindows.h"

#include <QDialog>
#include <QVBoxLayout>

inline void RegisterMediaLogFeatureWindows()
{
    FeatureWindows::Register<TFaxSendLogForm>(FeatureWindow::FaxLog, FaxSendLogForm, [] {
        return new TFaxSendLogForm(Common->ListSessionFor(), *Common, true);
    });
    FeatureWindows::Register<TVoiceSendLogForm>(FeatureWindow::VoiceLog, VoiceSendLogForm, [] {
        return new TVoiceSendLogForm(Common->ListSessionFor(), *Common, true);
    });
    FeatureWindows::Register<TMMSSendLogForm>(FeatureWindow::MmsSentLog, MMSSendLogForm, [] {
        return new TMMSSendLogForm(Common->ListSessionFor(), *Common, nullptr, TMMSSendLogForm::MainWindowMode);
    });
    FeatureWindows::Register<TMMSOutBoxForm>(FeatureWindow::MmsPending, MMSOutBoxForm, [] {
        return new TMMSOutBoxForm(Common->ListSessionFor(), *Common);
    });
    MmsWindowHooks::PickFromLog() = [](MmsComposer &composer, QWidget *parent) {
        QDialog dialog(parent);
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *log = new TMMSSendLogForm(Common->ListSessionFor(), *Common, &composer, TMMSSendLogForm::PickerMode,
                                        &dialog);
        layout->addWidget(log);
        dialog.setWindowTitle(log->windowTitle());
        dialog.resize(760, 560);
        dialog.exec();
    };
}
