// The send click of each composer (fax, voice, MMS, the personalised SMS and the SMS) when every
// recipient is held from an earlier run and the user answers 否 to the held question: the
// question's texts, the recipients left out, the end of their holds and the end box's texts, with
// 10,000 and then 100,000 recipients. Nothing is left to send, so no service is called (the
// gateways fail and count every call). Beside it the least work through the sqlite3 C API: the
// user's held rows of the kind read and deleted (the anchor). The answer must grow with its
// numbers, not with their square: the CPU a number at 100,000 may be at most twice the CPU a
// number at 10,000. The bench exits 1 when a composer misses that, leaves a hold or calls the
// service, or when the anchor fails.
//
// Usage: held_answer_bench [COMPOSER...] (fax, voice, MMS, "personalised SMS", SMS; all by default)
//
// The fax, voice, MMS and SMS recipients are typed numbers (pasted into the composer's box, as
// number_paste_bench does): the least setup that reaches the send road a queue of contacts takes.
// The personalised SMS sends the rows of its generated list.

#include "BenchAnchor.h"
#include "BenchCpu.h"
#include "BenchShell.h"
#include "BenchSqlite.h"
#include "ComposerBench.h"

#include "core/HeldTexts.h"
#include "core/SendHolds.h"
#include "core/SendRecovery.h"
#include "media-messages/FaxSendForm.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MmsSendForm.h"
#include "media-messages/MmsSendStore.h"
#include "media-messages/VoiceSendForm.h"
#include "messaging/SmsSendForm.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsCreateForm.h"
#include "messaging/SpSmsRunLog.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString User = QStringLiteral("admin");

QStringList Numbers(int count, bool mobile)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << (mobile ? QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))
                           : QStringLiteral("0105%1").arg(i, 7, 10, QLatin1Char('0')));
    return numbers;
}

// The numbers held for the user under the log table as a run cut short after the service
// answered for every other number leaves them (SendHolds::Hold's rows), written in one
// transaction through the C API: setup, not measured. ownWords: each held for its own message
// and time, as a personalised run leaves them; else all for one message of one run.
bool HoldAll(TCommon &common, const QString &logTable, const QStringList &numbers, bool ownWords)
{
    sqlite3 *connection = SqliteConnectionOf(common.Database());
    sqlite3_stmt *insert = nullptr;
    if (!connection || sqlite3_exec(connection, "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool written = sqlite3_prepare_v2(connection,
                                      "insert into SendHeldNumbers (UserId,LogTable,Number,LogId,Answered,Unconfirmed,"
                                      "Message,SentAt) values (?,?,?,1,?,0,?,?)",
                                      -1, &insert, nullptr)
                   == SQLITE_OK;
    const QByteArray user = User.toUtf8();
    const QByteArray table = logTable.toUtf8();
    const QDateTime sentAt(QDate(2026, 12, 1), QTime(9, 0));
    for (qsizetype i = 0; written && i < numbers.size(); ++i) {
        const QByteArray number = numbers.at(i).toUtf8();
        const QByteArray message =
            (ownWords ? QStringLiteral("客户%1您好，您的账单已出").arg(i) : QStringLiteral("十二月报价")).toUtf8();
        // A personalised run writes about ten rows a second.
        const QByteArray at = sentAt.addSecs(ownWords ? i / 10 : 0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(insert, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, i % 2 == 0 ? 1 : 0);
        sqlite3_bind_text(insert, 5, message.constData(), int(message.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, at.constData(), int(at.size()), SQLITE_TRANSIENT);
        written = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(connection, written ? "commit" : "rollback", nullptr, nullptr, nullptr) == SQLITE_OK && written;
}

int HeldCount(TCommon &common, const QString &logTable)
{
    QSqlQuery count = common.ExecSql(QStringLiteral("select count(*) from SendHeldNumbers where UserId=? and LogTable=?"),
                                     {User, logTable});
    return count.next() ? count.value(0).toInt() : -1;
}

// What a send click showed: the numbers its held question named and its last box.
struct Told
{
    QString caption; // of the kind, as its question names it
    qsizetype asked = 0;
    QString last;
    // Their length, so that the texts are built whatever the compiler sees.
    qsizetype textChars = 0;
    int retries = 0;

    // The question's texts, built as its window builds them before it shows; 否.
    bool Ask(const HeldNumbers &held)
    {
        asked += held.All().size();
        textChars += SendNotices::AskHeldText(caption, held).size() + SendNotices::HeldNumberText(caption, held).size();
        return false;
    }
    void Show(const QString &text)
    {
        last = text;
        textChars += text.size();
    }
};

// A composer whose boxes are answered by the bench: the held question 否, no retry.
template <class Form>
class AnsweringNo : public Form
{
public:
    using Form::Form;
    Told told;

protected:
    bool AskSendHeld(const HeldNumbers &held) override { return told.Ask(held); }
    void Inform(const QString &text) override { told.Show(text); }
    void InformNumbers(const QString &text, const QString &numbers) override
    {
        told.Show(text + QLatin1Char('\n') + numbers);
    }
    bool AskRetry(const QString &) override
    {
        ++told.retries;
        return false;
    }
};

// A composer opened afresh on numbers: its setup, then its send click (the part measured).
struct Click
{
    std::function<void()> click;
    Told *told;
};

struct Composer
{
    const char *name;
    QString logTable;
    bool mobile;
    bool ownWords;
    // Opens the composer on the numbers and runs what follows with its send click ready.
    std::function<void(const QStringList &numbers, const std::function<void(const Click &)> &clicked)> open;
};

// What a click gave: its CPU seconds, and whether the send ended as it must.
struct Measure
{
    double cpu = 0;
    bool sound = false;
};

Measure MeasureClick(TCommon &common, const Composer &composer, const QStringList &numbers, int &gatewayCalls,
                     const std::function<int()> &calls)
{
    Measure measure;
    composer.open(numbers, [&](const Click &ready) {
        if (!HoldAll(common, composer.logTable, numbers, composer.ownWords)) {
            std::fprintf(stderr, "%s: the holds could not be written\n", composer.name);
            return;
        }
        ready.told->caption = SendRecovery::KindOf(composer.logTable)->caption;
        const int callsBefore = calls();
        const double before = BenchCpu::Seconds();
        ready.click();
        measure.cpu = BenchCpu::Seconds() - before;
        gatewayCalls += calls() - callsBefore;
        const Told &told = *ready.told;
        const int left = HeldCount(common, composer.logTable);
        // Every number asked about, all named in the end box, none still held, none sent.
        measure.sound = told.asked == numbers.size() && told.last.contains(numbers.first())
                        && told.last.contains(numbers.last()) && told.last.count(QLatin1Char('\n')) >= numbers.size()
                        && left == 0 && told.retries == 0 && calls() == callsBefore;
        if (!measure.sound)
            std::fprintf(stderr, "%s, %lld numbers: %lld asked, %d still held, %d service calls; last box:\n%s\n",
                         composer.name, static_cast<long long>(numbers.size()), static_cast<long long>(told.asked), left,
                         calls() - callsBefore, qPrintable(told.last.left(300)));
    });
    return measure;
}

// The least work: the user's held rows of the kind read, every value, and deleted, through the C
// API. Its CPU seconds; the anchor fails when a statement does.
double AnchorSeconds(TCommon &common, const QString &logTable, const QStringList &numbers)
{
    if (!HoldAll(common, logTable, numbers, false)) {
        BenchAnchor::Fail();
        return 0;
    }
    const QList<QByteArray> keys{User.toUtf8(), logTable.toUtf8()};
    const double before = BenchCpu::Seconds();
    const int read = BenchSqlite::RunOnce(common.Database(),
                                          QStringLiteral("select Number,Answered,Unconfirmed,Message,SentAt from "
                                                         "SendHeldNumbers where UserId=? and LogTable=?"),
                                          keys);
    const int deleted = BenchSqlite::Change(common.Database(),
                                            QStringLiteral("delete from SendHeldNumbers where UserId=? and LogTable=?"), keys);
    const double seconds = BenchCpu::Seconds() - before;
    if (read != numbers.size() || deleted != numbers.size()) {
        std::fprintf(stderr, "anchor: %d rows read, %d deleted of %lld\n", read, deleted,
                     static_cast<long long>(numbers.size()));
        BenchAnchor::Fail();
    }
    return seconds;
}

// The best of rounds, and whether every round ended as it must.
Measure Best(int rounds, const std::function<Measure()> &once)
{
    Measure best{1e9, true};
    for (int round = 0; round < rounds; ++round) {
        const Measure measure = once();
        best.cpu = std::min(best.cpu, measure.cpu);
        best.sound = best.sound && measure.sound;
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    ComposerBenchProcess process(argc, argv);
    // The send kinds, as the program registers them at start-up.
    SendRecovery::Register(SmsSendLogStore::RunKind());
    SendRecovery::Register(SpSms::RunLog::RunKind());
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Fax));
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Voice));
    SendRecovery::Register(MmsSendStore::RunKind());
    if (!process.LogIn())
        return 1;
    TCommon &common = *process.common;

    IdleMediaGateway &media = process.media;
    IdleSmsGateway &sms = process.sms;
    const auto calls = [&process] { return process.ServiceCalls(); };
    const QString settings = process.SettingsFile();
    const QString document = process.home.filePath(QStringLiteral("报价.doc"));
    QFile file(document);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
        return 1;
    file.close();

    // Each composer shown, its message filled in, the numbers typed into its box.
    const QList<Composer> composers{
        {"fax", LogTablesOf(MediaKind::Fax).log, false, false,
         [&](const QStringList &numbers, const std::function<void(const Click &)> &clicked) {
             AnsweringNo<TFaxSendForm> form(nullptr, common, media, settings);
             form.Edit1->setText(QStringLiteral("十二月报价"));
             form.AddDocument(document);
             form.AddNumbersToQueue(numbers.join(u','), true, false);
             form.show();
             clicked({[&] { form.Button1->click(); }, &form.told});
         }},
        {"voice", LogTablesOf(MediaKind::Voice).log, false, false,
         [&](const QStringList &numbers, const std::function<void(const Click &)> &clicked) {
             AnsweringNo<TVoiceSendForm> form(nullptr, common, media, settings);
             form.TabSet1->setCurrentIndex(1);
             form.RichEdit1->setPlainText(QStringLiteral("您好，十二月报价已发出，请查收。"));
             form.AddNumbersToQueue(numbers.join(u','), true, false);
             form.show();
             clicked({[&] { form.Button1->click(); }, &form.told});
         }},
        {"MMS", MmsLogTable, true, false,
         [&](const QStringList &numbers, const std::function<void(const Click &)> &clicked) {
             AnsweringNo<TMMSSendForm> form(nullptr, common, media, settings);
             form.LoadLogged({QStringLiteral("十二月报价"),
                              {MmsFrame{QString(), QStringLiteral("您好，十二月报价"), QString(), QString()}}});
             form.AddNumbersToQueue(numbers.join(u','), true, false);
             form.show();
             clicked({[&] { form.Button1->click(); }, &form.told});
         }},
        {"SMS", SmsSendLogStore::TableName, true, true,
         [&](const QStringList &numbers, const std::function<void(const Click &)> &clicked) {
             AnsweringNo<TSMSSendForm> form(nullptr, common, sms, {}, settings);
             form.RichEdit1->setPlainText(QStringLiteral("您好，十二月报价已发出，请查收。"));
             form.AddNumbersToQueue(numbers.join(u','), true, false);
             form.show();
             clicked({[&] { form.Button1->click(); }, &form.told});
         }},
        {"personalised SMS", SmsSendLogStore::TableName, true, true,
         [&](const QStringList &numbers, const std::function<void(const Click &)> &clicked) {
             TSpSMSCreate form(nullptr, &sms);
             Told told;
             form.AskSendHeld = [&told](const HeldNumbers &held) { return told.Ask(held); };
             form.ShowMessage = [&told](const QString &text) { told.Show(text); };
             form.AskRetry = [&told](const QString &) {
                 ++told.retries;
                 return false;
             };
             form.StringGrid1->setRowCount(int(numbers.size()));
             for (int row = 0; row < numbers.size(); ++row) {
                 form.StringGrid1->setItem(row, 0, new QTableWidgetItem(numbers.at(row)));
                 form.StringGrid1->setItem(row, 1, new QTableWidgetItem(QStringLiteral("客户%1您好，您的订单已发货").arg(row)));
             }
             form.show();
             clicked({[&] { form.Button4->click(); }, &told});
         }},
    };

    constexpr int kSmall = 10000;
    constexpr int kLarge = 100000;
    constexpr int kRounds = 2;
    const double anchorSmall = AnchorSeconds(common, LogTablesOf(MediaKind::Fax).log, Numbers(kSmall, false));
    const double anchorLarge = AnchorSeconds(common, LogTablesOf(MediaKind::Fax).log, Numbers(kLarge, false));
    std::printf("anchor: the held rows read and deleted through the sqlite3 C API: %d %.1f ms, %d %.1f ms\n", kSmall,
                anchorSmall * 1000, kLarge, anchorLarge * 1000);
    std::fflush(stdout);

    // The composers named on the command line, else all.
    const QStringList chosen = process.application.arguments().mid(1);
    int gatewayCalls = 0;
    for (const Composer &composer : composers) {
        if (!chosen.isEmpty() && !chosen.contains(QString::fromUtf8(composer.name)))
            continue;
        const QStringList small = Numbers(kSmall, composer.mobile);
        const QStringList large = Numbers(kLarge, composer.mobile);
        const Measure smallRun = Best(kRounds, [&] { return MeasureClick(common, composer, small, gatewayCalls, calls); });
        const Measure largeRun = Best(kRounds, [&] { return MeasureClick(common, composer, large, gatewayCalls, calls); });
        const double perSmall = smallRun.cpu / kSmall;
        const double perLarge = largeRun.cpu / kLarge;
        const bool sound = smallRun.sound && largeRun.sound;
        if (!sound)
            BenchAnchor::Fail();
        std::printf("%-17s %6d held %8.1f ms (%.1f us a number, %.0fx the anchor), %6d held %8.1f ms (%.1f us a "
                    "number, %.0fx the anchor): %.2fx a number (at most 2x) %s%s\n",
                    composer.name, kSmall, smallRun.cpu * 1000, perSmall * 1e6,
                    anchorSmall > 0 ? smallRun.cpu / anchorSmall : 0.0, kLarge, largeRun.cpu * 1000, perLarge * 1e6,
                    anchorLarge > 0 ? largeRun.cpu / anchorLarge : 0.0, perSmall > 0 ? perLarge / perSmall : 0.0,
                    BenchAnchor::Verdict(sound && perLarge <= 2 * perSmall), sound ? "" : " (the send did not end as it must)");
        std::fflush(stdout);
    }
    std::printf("service calls: %d\n", gatewayCalls);
    return BenchAnchor::ExitStatus();
}
