#pragma once
// Installs the MMS composer: the main window's "发送彩信" opener, the composer the MMS logs
// open, and the reload of the open MMS logs after a send. Header-only: the shell calls it, so
// this library needs no shell symbols.

#include "core/Common.h"
#include "core/ListWindow.h"
#include "core/WindowOpeners.h"
#include "media-messages/MediaGateway.h"
#include "media-messages/MmsSendForm.h"
#include "core/FeatureWindows.h"
#include "core/SendRecovery.h"
#include "media-messages/MmsSendStore.h"

inline MediaGateway &MmsComposerGateway()
{
    static NetCommonMediaGateway gateway;
    return gateway;
}

inline void RegisterMmsSendWindows()
{
    SendRecovery::Register(MmsSendStore::RunKind());
    MmsWindowHooks::NewComposer() = [](QWidget *parent) -> std::unique_ptr<MmsComposer> {
        return std::make_unique<TMMSSendForm>(parent, *Common, MmsComposerGateway());
    };
    // The main window empties the queue before it opens a new composer.
    WindowOpeners::Register(WindowOpeners::Names::MmsSend, [](QWidget *parent, const QVariantMap &) {
        TMMSSendForm form(parent, *Common, MmsComposerGateway());
        return form.ShowModal();
    });
    // The logs may not be installed: only windows that exist are reloaded.
    TMMSSendForm::ReloadLogWindows() = [] {
        for (FeatureWindow window : {FeatureWindow::MmsSentLog, FeatureWindow::MmsPending}) {
            if (auto *list = qobject_cast<TListWindowBase *>(FeatureWindows::Existing(window)))
                list->LoadRecords();
        }
    };
}
