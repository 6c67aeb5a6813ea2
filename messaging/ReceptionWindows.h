#pragma once
// Registers the received-SMS box and the status-report window as feature windows of the main
// window. Header-only: the shell calls it, so the messaging library needs no shell symbols.

#include "messaging/SmsInboxForm.h"
#include "messaging/StatusReportWindow.h"
#include "core/FeatureWindows.h"

inline void RegisterReceptionWindows()
{
    FeatureWindows::Register<TSmsRecBoxForm>(
        FeatureWindow::SmsInbox, SmsRecBoxForm, [] { return new TSmsRecBoxForm(nullptr); },
        [](QWidget &window, bool created) {
            // A new box has just loaded; a reused one starts over without search and ticks.
            if (!created)
                static_cast<TSmsRecBoxForm &>(window).PrepareOpening();
        });
    auto reportsOf = [](int kind) {
        return [kind](QWidget &window, bool) { static_cast<TStatusReport &>(window).FilterByBusiness(kind); };
    };
    FeatureWindows::Register<TStatusReport>(FeatureWindow::SmsStatusReports, StatusReport,
                                            [] { return new TStatusReport(nullptr); }, reportsOf(1));
    FeatureWindows::Register<TStatusReport>(FeatureWindow::FaxStatusReports, StatusReport,
                                            [] { return new TStatusReport(nullptr); }, reportsOf(2));
    FeatureWindows::Register<TStatusReport>(FeatureWindow::VoiceStatusReports, StatusReport,
                                            [] { return new TStatusReport(nullptr); }, reportsOf(3));
}
