#pragma once
// The MMS logs' tests: a composer that records what the logs ask of it, installed as the new
// composer hook, and a database with sent and pending MMS of two users.

#include "MediaTestSupport.h"

#include "core/TopFrame.h"
#include "media-messages/MmsComposer.h"

#include <QStringList>

#include <functional>
#include <memory>

// What the composers made by the hook were asked, and what a modal showing does meanwhile.
struct MmsComposerCalls
{
    QStringList calls;
    std::function<void()> whileShown;
};

class RecordingMmsComposer : public MmsComposer
{
public:
    explicit RecordingMmsComposer(std::shared_ptr<MmsComposerCalls> record) : record_(std::move(record)) {}

    void SetPendingId(int id) override { record_->calls << QStringLiteral("SetPendingId %1").arg(id); }
    void AddNumbersToQueue(const QString &numbers, bool checkNumbers, bool showProgress) override
    {
        record_->calls << QStringLiteral("AddNumbersToQueue %1 %2 %3")
                              .arg(numbers)
                              .arg(int(checkNumbers))
                              .arg(int(showProgress));
    }
    void LoadLogged(const MmsLoggedContent &content) override
    {
        QStringList frames;
        for (const MmsFrame &frame : content.frames)
            frames << frame.text;
        record_->calls << QStringLiteral("LoadLogged %1 [%2]").arg(content.title, frames.join(QLatin1Char('|')));
    }
    bool ShowModal() override
    {
        record_->calls << QStringLiteral("ShowModal");
        if (record_->whileShown)
            record_->whileShown();
        return true;
    }

private:
    std::shared_ptr<MmsComposerCalls> record_;
};

// Installs a recording composer as the new-composer hook for the test's lifetime.
class RecordingComposerHook
{
public:
    RecordingComposerHook()
    {
        MmsWindowHooks::NewComposer() = [record = record](QWidget *) {
            return std::make_unique<RecordingMmsComposer>(record);
        };
    }
    ~RecordingComposerHook() { MmsWindowHooks::NewComposer() = nullptr; }
    RecordingComposerHook(const RecordingComposerHook &) = delete;
    RecordingComposerHook &operator=(const RecordingComposerHook &) = delete;

    std::shared_ptr<MmsComposerCalls> record = std::make_shared<MmsComposerCalls>();
};

// An MMS log whose boxes the test answers: messages are kept, questions answered Yes.
template <class Log>
class QuietMmsLog : public Log
{
public:
    using Log::Log;
    QStringList informed;

    void SendNow() { this->Resend(); }

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return true; }
};

// Sent MMS 1 (bob, two frames written out of order, two numbers) and 4 (amy); pending MMS 2
// (bob, one frame, one number) and 3 (bob, no frames, no numbers).
inline void InsertLoggedMms(TCommon &common)
{
    common.ExecSql(QStringLiteral("insert into mmssendlog (ID,标题,发送时间,发送接口,帧数,UserId,State) values "
                                  "(1,'新品到货','2026-12-01 10:00:00',1,2,'bob',1),"
                                  "(2,'待发一',null,1,1,'bob',0),"
                                  "(3,'待发二',null,1,0,'bob',0),"
                                  "(4,'艾米的','2026-12-02 09:30:00',1,1,'amy',1)"));
    common.ExecSql(QStringLiteral("insert into MMSSendLogContents (ID,ImgFile,AuxFile,[Text],IntTime,userId,FrameNo) values "
                                  "(1,'','','第二帧',5,'bob',2),(1,'/p/1.jpg','','第一帧',3,'bob',1),"
                                  "(2,'','','待发帧',5,'bob',1),(4,'','','艾米帧',5,'amy',1)"));
    common.ExecSql(QStringLiteral("insert into MMSSendLogNumbers (ID,姓名,单位,电话号码,UserId) values "
                                  "(1,'张三','华信','13911112222','bob'),(1,'','新号码','13600001111','bob'),"
                                  "(2,'李四','某司','13700002222','bob'),(4,'王五','','13800003333','amy')"));
}
