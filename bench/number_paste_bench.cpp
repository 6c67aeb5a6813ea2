// Numbers pasted into the typed-number box of each composer ("输入号码": fax, voice, MMS and SMS),
// 1,000 and then 16,000 numbers of no contact, checked as the box checks them, beside the same
// text split into a list (the anchor). A paste must grow with its numbers, not with their square:
// the CPU a number at 16,000 may be at most twice the CPU a number at 1,000. The bench exits 2
// when a composer misses that, 1 when the anchor fails.

#include "BenchAnchor.h"
#include "BenchCpu.h"
#include "BenchShell.h"
#include "ComposerBench.h"
#include "core/Utils.h"
#include "media-messages/FaxSendForm.h"
#include "media-messages/MmsSendForm.h"
#include "media-messages/VoiceSendForm.h"
#include "messaging/SmsQueueFill.h"
#include "messaging/SmsSendForm.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// count numbers of no contact, as a pasted comma text: telephone numbers ("0105" and seven
// digits) or mobile numbers.
QString PastedNumbers(int count, bool mobile)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << (mobile ? QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))
                           : QStringLiteral("0105%1").arg(i, 7, 10, QLatin1Char('0')));
    return numbers.join(u',');
}

// A composer opened afresh, pasting text into its box; the numbers it took.
using Paste = std::function<int(const QString &text)>;

struct Composer
{
    const char *name;
    bool mobile;
    Paste paste;
};

} // namespace

int main(int argc, char *argv[])
{
    ComposerBenchProcess process(argc, argv);
    if (!process.LogIn())
        return 1;
    TCommon &common = *process.common;
    IdleMediaGateway &media = process.media;
    IdleSmsGateway &sms = process.sms;
    const QString settings = process.SettingsFile();
    const QList<Composer> composers{
        {"fax", false, [&](const QString &text) { return TFaxSendForm(nullptr, common, media, settings).AddNumbersToQueue(text, true, false); }},
        {"voice", false, [&](const QString &text) { return TVoiceSendForm(nullptr, common, media, settings).AddNumbersToQueue(text, true, false); }},
        {"MMS", true,
         [&](const QString &text) {
             TMMSSendForm form(nullptr, common, media, settings);
             form.AddNumbersToQueue(text, true, false);
             return form.UpdateTotalCount();
         }},
        {"SMS", true,
         [&](const QString &text) {
             TSMSSendForm form(nullptr, common, sms, {}, settings);
             form.AddNumbersToQueue(text, true, false);
             return form.CountRecipients();
         }},
    };

    constexpr int kSmall = 1000;
    constexpr int kLarge = 16000;
    // The anchor: the same text split into its numbers.
    double before = BenchCpu::Seconds();
    const int split = int(SmsQueueFiller::ParseNumbers(PastedNumbers(kLarge, false)).size());
    const double anchor = BenchCpu::Seconds() - before;
    if (split != kLarge)
        BenchAnchor::Fail();
    std::printf("the %d numbers split into a sorted list: %.1f ms\n", kLarge, anchor * 1000);
    std::fflush(stdout);

    bool linear = true;
    for (const Composer &composer : composers) {
        const QString small = PastedNumbers(kSmall, composer.mobile);
        const QString large = PastedNumbers(kLarge, composer.mobile);
        before = BenchCpu::Seconds();
        const int smallTaken = composer.paste(small);
        const double smallCpu = BenchCpu::Seconds() - before;
        before = BenchCpu::Seconds();
        const int largeTaken = composer.paste(large);
        const double largeCpu = BenchCpu::Seconds() - before;
        const double perSmall = smallCpu / kSmall;
        const double perLarge = largeCpu / kLarge;
        const bool fits = smallTaken == kSmall && largeTaken == kLarge && perLarge <= 2 * perSmall;
        linear = linear && fits;
        std::printf("%-6s %5d numbers %8.1f ms (%.1f us a number), %5d numbers %8.1f ms (%.1f us a number): %.2fx "
                    "a number, %.0fx the split%s\n",
                    composer.name, smallTaken, smallCpu * 1000, perSmall * 1e6, largeTaken, largeCpu * 1000, perLarge * 1e6,
                    perLarge / perSmall, anchor > 0 ? largeCpu / anchor : 0.0, fits ? "" : "  <- missed");
        std::fflush(stdout);
    }
    if (BenchAnchor::ExitStatus() != 0)
        return BenchAnchor::ExitStatus();
    return linear ? 0 : 2;
}
