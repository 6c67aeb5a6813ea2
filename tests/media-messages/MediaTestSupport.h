#pragma once
// The fax tests' fakes: a gateway that records its calls and answers from a script, and the fax
// composer with its dialogs answered by the test.

#include "core/SendRecovery.h"
#include "media-messages/FaxSendForm.h"
#include "media-messages/MediaGateway.h"
#include "media-messages/MmsSendStore.h"
#include "tests/core/ProgressCancelClick.h"
#include "tests/messaging/SmsTestDatabase.h"

#include <QFileInfo>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <optional>

struct MediaGatewayCall
{
    QString kind; // "fax", "voice", "mms"
    QStringList numbers;
    QString content;
    QString schedule;
    QString file;
    bool sameBlock = false;
};

class FakeMediaGateway : public MediaGateway
{
public:
    QList<int> results; // one per call; 0 once the script runs out
    quint32 nextSeq = 3000000001u;
    QList<MediaGatewayCall> calls;

    int SendFaxBatch(const QStringList &numbers, const QString &, const QString &, const QString &,
                     const QString &content, const QString &schedule, const QString &documentPath, bool sameBlock,
                     quint32 &clientSeq) override
    {
        return Answer({QStringLiteral("fax"), numbers, content, schedule, documentPath, sameBlock}, clientSeq);
    }
    int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &schedule,
                       const QString &soundPath, quint32 &clientSeq) override
    {
        return Answer({QStringLiteral("voice"), numbers, content, schedule, soundPath, false}, clientSeq);
    }
    int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath, int frameCount,
                     bool sameBlock) override
    {
        quint32 unused = 0;
        mmsTitles << title;
        mmsFrameCounts << frameCount;
        return Answer({QStringLiteral("mms"), numbers, title, QString(), packagePath, sameBlock}, unused);
    }
    double RefreshBalance(const QString &, const QString &) override { return balance; }
    QString ErrorText(int code) override { return QStringLiteral("错误%1").arg(code); }
    double balance = -1;
    // What the gateway says of every failed call: its request never left.
    bool surelyNotSent = false;
    bool LastSendSurelyNotSent() override { return surelyNotSent; }
    // Runs inside every send call, as the user's actions during a call in flight.
    std::function<void()> duringCall;
    // Runs where a run waits for the send pace.
    std::function<void()> onAwaitPace;
    void AwaitSendPace() override
    {
        if (onAwaitPace)
            onAwaitPace();
    }
    QStringList mmsTitles;
    QList<int> mmsFrameCounts;

private:
    int Answer(const MediaGatewayCall &call, quint32 &clientSeq)
    {
        calls << call;
        if (duringCall)
            duringCall();
        const int result = results.isEmpty() ? 0 : results.takeFirst();
        if (result == 0)
            clientSeq = nextSeq++;
        return result;
    }
};

// The line a second process prints when it hangs after the service took its first call.
inline const QByteArray HangingLine = "hanging";

// Takes every call; after the first was taken prints HangingLine and hangs (to be killed)
// inside that call (the reply wait), or in the pace pause after it.
class HangAfterFirstBatchGateway : public FakeMediaGateway
{
public:
    bool inPacePause = false;

    int SendFaxBatch(const QStringList &numbers, const QString &sender, const QString &receiver, const QString &title,
                     const QString &content, const QString &schedule, const QString &documentPath, bool sameBlock,
                     quint32 &clientSeq) override
    {
        return Taken(FakeMediaGateway::SendFaxBatch(numbers, sender, receiver, title, content, schedule, documentPath,
                                                    sameBlock, clientSeq));
    }
    int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &schedule,
                       const QString &soundPath, quint32 &clientSeq) override
    {
        return Taken(FakeMediaGateway::SendVoiceBatch(numbers, content, schedule, soundPath, clientSeq));
    }
    int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath, int frameCount,
                     bool sameBlock) override
    {
        return Taken(FakeMediaGateway::SendMmsBatch(title, numbers, packagePath, frameCount, sameBlock));
    }
    void AwaitSendPace() override
    {
        if (inPacePause && !calls.isEmpty())
            Hang();
    }

private:
    int Taken(int result)
    {
        if (!inPacePause)
            Hang();
        return result;
    }
    static void Hang()
    {
        std::fputs(HangingLine.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        QThread::sleep(60);
    }
};

// The user's queue rows as recipients, in queue order.
inline QList<MediaRecipient> QueueRecipients(TCommon &common)
{
    QList<MediaRecipient> recipients;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select ID,手机号码,姓名,单位 from sendqueue order by ID"));
    while (rows.next())
        recipients << MediaRecipient{rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                                     rows.value(0).toLongLong()};
    return recipients;
}

// Runs send with 取消 posted through the event queue while the first gateway call is in flight,
// as a real click arrives while the call blocks the main thread. The number of calls made when
// the click was posted; 0 when no progress window was shown.
inline qsizetype SendWithCancelPostedInFirstCall(FakeMediaGateway &gateway, const std::function<void()> &send)
{
    qsizetype postedDuring = 0;
    gateway.duringCall = [&] {
        if (postedDuring == 0 && PostShownProgressCancelClick())
            postedDuring = gateway.calls.size();
    };
    send();
    gateway.duringCall = nullptr;
    return postedDuring;
}

// Runs a function of this test program in a second process whose environment adds variables,
// waits until it prints line (the moment to kill it) and kills it there. The output it printed.
inline QByteArray KillChildAtLine(const QString &testName, const QString &function,
                                  const QList<QPair<QString, QString>> &variables, const QByteArray &line)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &variable : variables)
        environment.insert(variable.first, variable.second);
    child.setProcessEnvironment(environment);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {testName, function});
    QByteArray output;
    if (!child.waitForStarted())
        return output;
    while (!output.contains(line) && child.waitForReadyRead(120000))
        output += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished();
    return output;
}

// In the second process: the data folder the first one named in variable is taken as the data
// folder. False when variable is not set (the test runs on its own).
inline bool TakeChildDataFolder(const char *variable)
{
    const QByteArray folder = qgetenv(variable);
    if (folder.isEmpty())
        return false;
    qputenv("PELMARK_HOME", folder);
    return true;
}

// The send kinds of fax, voice and MMS, as the program registers them at start-up.
inline void RegisterMediaSendKinds()
{
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Fax));
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Voice));
    SendRecovery::Register(MmsSendStore::RunKind());
}

// What the user's unseen notices name as sent or may have gone, in their order; they are marked seen.
inline QStringList TakeNoticedNumbers(TCommon &common, const QString &userId)
{
    QStringList numbers;
    QList<qint64> ids;
    for (const SendNotice &notice : SendRecovery::UnseenNotices(common, userId)) {
        numbers << notice.sent << notice.mayHaveGone;
        ids << notice.id;
    }
    SendRecovery::MarkSeen(common, ids);
    return numbers;
}

// The dialogs of a composer's send answered by the test: the held numbers' question and the
// notices of runs cut short, and the end box's numbers.
template <class Form>
class ScriptedSendDialogs : public Form
{
public:
    using Form::Form;
    QList<QStringList> heldAsked;
    // Called with each question (e.g. to tell it before the process is killed).
    std::function<void(const HeldNumbers &)> onHeldAsked;
    bool sendHeld = false;
    QStringList noticed;
    QStringList endNumbers;

protected:
    bool AskSendHeld(const HeldNumbers &held) override
    {
        heldAsked << held.All();
        if (onHeldAsked)
            onHeldAsked(held);
        return sendHeld;
    }
    void ShowSendNotices() override { noticed << TakeNoticedNumbers(this->common_, this->common_.CurrentUserId); }
    void InformNumbers(const QString &text, const QString &numbers) override
    {
        endNumbers << numbers;
        this->Inform(text);
    }
};

class ScriptedFaxSendForm : public ScriptedSendDialogs<TFaxSendForm>
{
public:
    using ScriptedSendDialogs<TFaxSendForm>::ScriptedSendDialogs;
    QStringList informed;
    QStringList questions;
    QList<bool> retryAnswers;
    QString typedNumbers;
    QString chosenDocument;
    std::optional<QString> schedule;

protected:
    void Inform(const QString &text) override { informed << text; }
    void InformAfterClose(const QString &text) override { informed << text; }
    bool AskRetry(const QString &question) override
    {
        questions << question;
        return retryAnswers.isEmpty() ? false : retryAnswers.takeFirst();
    }
    QString AskNumbers() override { return typedNumbers; }
    QString ChooseDocumentFile() override { return chosenDocument; }
    std::optional<QString> ChooseSchedule() override { return schedule; }
};

// The columns of a table of numbers typed into a composer's input box: what was typed, what the
// composer lists and what it tells.
inline void AddTypedNumberColumns()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("told");
}

// Types the row's numbers into the composer's input box; what it lists then.
template <typename Form>
QStringList ListedAfterTyping(Form &form)
{
    QFETCH(QString, typed);
    form.typedNumbers = typed;
    form.TypeNumbersClick();
    QStringList items;
    for (int i = 0; i < form.CheckListBox1->count(); ++i)
        items << form.CheckListBox1->item(i)->text();
    return items;
}

// A file of the given size in the folder; its path.
inline QString MakeDocument(const QString &folder, const QString &name, qint64 size)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
    return path;
}

#include "tests/core/FakeListSession.h"

// The list session of the log windows over the test's TCommon connection.
class MediaCommonSession : public FakeListSession
{
public:
    explicit MediaCommonSession(TCommon &common) : common_(common) {}
    QSqlDatabase Connection() const override { return common_.Database(); }

private:
    TCommon &common_;
};

#include "media-messages/VoiceRecording.h"

// A sound input that writes a second of silence whenever the test says so.
class ScriptedInput : public VoiceInput
{
public:
    QFile *file = nullptr;
    bool stopped = false;
    QString refusal;

    QString Start(QFile &target, const WavFormat &) override
    {
        if (!refusal.isEmpty())
            return refusal;
        file = &target;
        return QString();
    }
    void Stop() override { stopped = true; }
    void WriteSecond() { file->write(QByteArray(11025, char(0x80))); }
};

#include "media-messages/MmsSendForm.h"

#include <QImage>

// The MMS composer with its dialogs and its player answered by the test.
class ScriptedMmsSendForm : public ScriptedSendDialogs<TMMSSendForm>
{
public:
    using ScriptedSendDialogs<TMMSSendForm>::ScriptedSendDialogs;
    QStringList informed;
    QStringList questions;
    QList<bool> retryAnswers;
    QString picture;
    QString sound;
    std::optional<QString> frameText;
    QStringList played; // sounds started; "" when the player stopped

protected:
    void Inform(const QString &text) override { informed << text; }
    void InformAfterClose(const QString &text) override { informed << text; }
    bool AskRetry(const QString &question) override
    {
        questions << question;
        return retryAnswers.isEmpty() ? false : retryAnswers.takeFirst();
    }
    QString ChoosePicture() override { return picture; }
    QString ChooseSound() override { return sound; }
    std::optional<QString> EditFrameText(const QString &) override { return frameText; }
    void PlaySound(const QString &path) override { played << path; }
    void StopSound() override { played << QString(); }
};

// A small JPEG picture; its path.
inline QString MakeMmsPicture(const QString &folder, const QString &name)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 40));
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "JPG");
    return path;
}
