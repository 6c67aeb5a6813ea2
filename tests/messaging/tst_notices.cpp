// Online notices against a loopback HTTP server: the index, the version, the texts, the
// storing in Notify and what the hand-over does with the timer and the viewer.

#include "LoopbackHttpServer.h"
#include "NetCommonTestSupport.h"
#include "messaging/Broad.h"
#include "messaging/NoticeFetch.h"
#include "messaging/NoticeStore.h"
#include "core/Gbk.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Notices;

namespace {

// Levels follow the position in the list, starting at 1: for {b, a}, b gets level 1 and a gets
// level 2. The addresses are inserted without XML escaping, so they must not contain & or <.
QByteArray IndexXml(int version, const QStringList &urls)
{
    QByteArray xml = "<?xml version=\"1.0\"?><notify><version>" + QByteArray::number(version) + "</version><txtfiles>";
    int level = 1;
    for (const QString &url : urls)
        xml += "<file><level>" + QByteArray::number(level++) + "</level><url>" + url.toUtf8() + "</url></file>";
    return xml + "</txtfiles></notify>";
}

// Uses the real HTTP getter for the index and for the texts. An empty optional means the index was
// unusable; a batch without texts means there was nothing new to store.
std::optional<Batch> FetchFrom(const QString &url, int stored)
{
    return Fetch(url, stored, [](const QString &address) { return HttpGetText(address); });
}

// What one hand-over did. The values start out as "nothing happened", so an action that is not
// called leaves its trace here too.
struct Outcome
{
    bool stored = false;
    bool viewerOpened = false;
    QStringList notices;
};

// Replaces the window and the message with recorders. They refer to the local outcome, so they are
// good only for the duration of the call below.
Outcome Deliver(TCommon &common, QTimer &timer, const Batch &batch, bool interactive)
{
    Outcome outcome;
    DeliverActions actions;
    actions.OpenViewer = [&] { outcome.viewerOpened = true; };
    actions.ShowNoNewNotice = [&](const QString &text) { outcome.notices << text; };
    outcome.stored = Notices::Deliver(common, timer, batch, interactive, actions);
    return outcome;
}

// The condition is pasted into the SQL as it stands, so callers pass fixed text; the default 1=1
// counts the whole table.
int NotifyRows(TCommon &common, const QString &where = QStringLiteral("1=1"))
{
    QSqlQuery count = common.ExecSql(QStringLiteral("select count(*) from Notify where ") + where);
    count.next();
    return count.value(0).toInt();
}

} // namespace

// Each test sets up its own servers and, where the store is involved, its own world, so there is
// no shared fixture. Most follow the path of a notice: an index is served, Fetch compares its
// version with the stored one and collects the texts, and Deliver stores them or restarts the
// timer. The others take one stage alone: the parser, the HTTP getter, the thread or the viewer.
class TestNotices : public QObject
{
    Q_OBJECT
private slots:
    void emptyUrlRearmsTheTimer();
    void equalVersionFetchesNothing();
    void newerVersionStoresNonEmptyTexts();
    void allTextsEmptyKeepsTheVersion();
    void malformedIndexEndsWithoutHandOver();
    void nestingDepth_data();
    void nestingDepth();
    void deeplyNestedIndexEndsTheThreadWithoutHandOver();
    void onlyHttpAndLimitedBodies();
    void threadHandsOverOnTheMainThread();
    void viewerPagesNewestVersionFirst();
};

// With no address configured, Fetch still returns a batch, only an empty one, so the hand-over
// takes place and checking goes on.
void TestNotices::emptyUrlRearmsTheTimer()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    const std::optional<Batch> batch = FetchFrom(QString(), 0);
    QVERIFY(batch && batch->texts.isEmpty());
    QTimer timer;
    // Starts from another interval, so the comparison at the end proves that Deliver sets the
    // interval itself and does not merely start the timer.
    timer.setInterval(40000);
    const Outcome outcome = Deliver(*world.common, timer, *batch, false);
    QVERIFY(!outcome.stored && !outcome.viewerOpened);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), RecheckIntervalMs);
}

// Version 3 is stored and version 3 is offered, so the index is read but /a.txt is never
// requested. Because the user asked for this check, the hand-over reports that nothing is new and
// opens the viewer anyway.
void TestNotices::equalVersionFetchesNothing()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    LoopbackHttpServer server;
    server.Set(QStringLiteral("/a.txt"), "A");
    server.Set(QStringLiteral("/index"), IndexXml(3, {server.Url(QStringLiteral("/a.txt"))}));
    TCommon::WriteNoticeVersion(3);
    const std::optional<Batch> batch = FetchFrom(server.Url(QStringLiteral("/index")), TCommon::ReadNoticeVersion());
    QVERIFY(batch && batch->texts.isEmpty());
    QCOMPARE(server.Requested(), QStringList{QStringLiteral("/index")});
    QTimer timer;
    const Outcome outcome = Deliver(*world.common, timer, *batch, true);
    QCOMPARE(outcome.notices, QStringList{QStringLiteral("无新通知")});
    QVERIFY(outcome.viewerOpened);
    QVERIFY(timer.isActive());
}

// Follows a new version from the index to the table. Stored version 3 is lower than 5, so both
// texts are fetched, and the empty one is dropped.
void TestNotices::newerVersionStoresNonEmptyTexts()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    LoopbackHttpServer server;
    // The text is served as GBK bytes and has to come back as the same characters.
    server.Set(QStringLiteral("/a.txt"), Gbk::Encode(QStringLiteral("系统")));
    server.Set(QStringLiteral("/b.txt"), "");
    server.Set(QStringLiteral("/index"),
               IndexXml(5, {server.Url(QStringLiteral("/b.txt")), server.Url(QStringLiteral("/a.txt"))}));
    TCommon::WriteNoticeVersion(3);
    const std::optional<Batch> batch = FetchFrom(server.Url(QStringLiteral("/index")), TCommon::ReadNoticeVersion());
    QVERIFY(batch);
    QCOMPARE(batch->texts, QStringList{QStringLiteral("系统")});
    // The surviving text keeps the level the index gave it. /a.txt is second in the list, so its
    // level is 2 even though it is now the only entry; texts and levels must stay in step.
    QCOMPARE(batch->levels, QList<int>{2});
    QCOMPARE(batch->version, 5);
    // Nothing is recorded before the hand-over has stored the notices.
    QCOMPARE(TCommon::ReadNoticeVersion(), 3);

    QTimer timer;
    const Outcome outcome = Deliver(*world.common, timer, *batch, false);
    QVERIFY(outcome.stored && outcome.viewerOpened);
    // Once notices have been stored the timer is left stopped, unlike in the cases with nothing
    // new.
    QVERIFY(!timer.isActive());
    // The first count checks every column of the stored row, the second that the empty text left
    // no row of its own.
    QCOMPARE(NotifyRows(*world.common, QStringLiteral("Ver=5 and nLevel=2 and userId='bob' and Contents='系统'")), 1);
    QCOMPARE(NotifyRows(*world.common), 1);
    QCOMPARE(TCommon::ReadNoticeVersion(), 5);
}

// The index offers 5 over the stored 3, but its only text cannot be fetched. The batch then
// carries version 0 and 3 stays recorded, so version 5 still counts as new at the next check.
void TestNotices::allTextsEmptyKeepsTheVersion()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    LoopbackHttpServer server;
    server.Set(QStringLiteral("/index"), IndexXml(5, {server.Url(QStringLiteral("/missing.txt"))}));
    TCommon::WriteNoticeVersion(3);
    const std::optional<Batch> batch = FetchFrom(server.Url(QStringLiteral("/index")), 3);
    QVERIFY(batch && batch->texts.isEmpty());
    QCOMPARE(batch->version, 0);
    QTimer timer;
    const Outcome outcome = Deliver(*world.common, timer, *batch, false);
    QVERIFY(!outcome.stored && !outcome.viewerOpened && timer.isActive());
    QCOMPARE(TCommon::ReadNoticeVersion(), 3);
    QCOMPARE(NotifyRows(*world.common), 0);
}

// The closing notify tag is missing. The result is no batch at all, not an empty one, although the
// version could already be read.
void TestNotices::malformedIndexEndsWithoutHandOver()
{
    LoopbackHttpServer server;
    server.Set(QStringLiteral("/index"), "<notify><version>5</version>");
    QVERIFY(!FetchFrom(server.Url(QStringLiteral("/index")), 0));
}

// Builds an index whose deepest element lies at the given depth. The three outer elements count,
// so depth 5 adds two <a> elements. With closed false the text stops after the last opening tag.
QByteArray NestedIndex(int depth, bool closed)
{
    // The notice sits at the bottom of the nesting, inside <notify><txtfiles><file>.
    QByteArray xml = "<notify><version>9</version><txtfiles><file><level>1</level><url>u</url>";
    for (int i = 3; i < depth; ++i)
        xml += "<a>";
    if (!closed)
        return xml;
    for (int i = 3; i < depth; ++i)
        xml += "</a>";
    return xml + "</file></txtfiles></notify>";
}

// The limit itself is accepted and one level more is refused. The unclosed row would fail as
// malformed in any case; the closed one with 20000 levels is well formed, so only its depth can
// get it refused. The 60 KB are 19997 tags of three bytes each.
void TestNotices::nestingDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("at the limit") << MaxIndexDepth << true << true;
    QTest::newRow("one beyond") << MaxIndexDepth + 1 << true << false;
    QTest::newRow("60 KB of open tags") << 20000 << false << false;
    QTest::newRow("20000 levels, closed") << 20000 << true << false;
}

void TestNotices::nestingDepth()
{
    QFETCH(int, depth);
    QFETCH(bool, closed);
    QFETCH(bool, accepted);
    const std::optional<Index> index = ParseIndex(QString::fromLatin1(NestedIndex(depth, closed)));
    // QCOMPARE leaves the function on a mismatch, so the index is read below only when it holds a
    // value.
    QCOMPARE(index.has_value(), accepted);
    if (accepted) {
        QCOMPARE(index->version, 9);
        QCOMPARE(index->entries.size(), 1);
        QCOMPARE(index->entries.first().url, QStringLiteral("u"));
    }
}

void TestNotices::deeplyNestedIndexEndsTheThreadWithoutHandOver()
{
    // What the notice address answers reaches the parser on the notice thread.
    LoopbackHttpServer server;
    server.Set(QStringLiteral("/index"), NestedIndex(20000, true));
    auto *thread = new Thttp_thr(server.Url(QStringLiteral("/index")));
    // Any stored version below the 9 in the index will do: the missing hand-over must come from
    // the nesting and not from an equal version.
    thread->StoredVersion = [] { return 0; };
    bool delivered = false;
    bool finished = false;
    // As the context object it makes both lambdas run on this thread. It is declared after the
    // flags and so destroyed before them, which ends the connections while the flags still exist.
    QObject receiver;
    connect(thread, &Thttp_thr::Delivered, &receiver, [&] { delivered = true; });
    connect(thread, &QThread::finished, &receiver, [&] { finished = true; });
    thread->start();
    // Waiting here also runs the event loop that lets the server answer. Signals from the thread
    // arrive in the order they were sent, so a hand-over would have set its flag before finished
    // is seen.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 3 * PelmarkTryTimeoutMs);
    QVERIFY(!delivered);
}

// Anything that is not HTTP yields an empty text, as does a body over the limit or an address the
// server does not know.
void TestNotices::onlyHttpAndLimitedBodies()
{
    QTemporaryDir folder;
    QFile local(folder.filePath(QStringLiteral("secret.txt")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    // The file exists and has content, so an empty result can only mean that the file address was
    // refused.
    local.write("secret");
    local.close();
    QCOMPARE(HttpGetText(QUrl::fromLocalFile(local.fileName()).toString()), QString());
    QCOMPARE(HttpGetText(QStringLiteral("ftp://127.0.0.1/x")), QString());

    LoopbackHttpServer server;
    server.Set(QStringLiteral("/big"), QByteArray(2000, 'x'));
    // A body over the limit is dropped whole: 2000 bytes against a limit of 1000 give nothing, not
    // the first 1000.
    QCOMPARE(HttpGetText(server.Url(QStringLiteral("/big")), 1000), QString());
    QCOMPARE(HttpGetText(server.Url(QStringLiteral("/big")), 4000).size(), 2000);
    QCOMPARE(HttpGetText(server.Url(QStringLiteral("/none"))), QString());
}

void TestNotices::threadHandsOverOnTheMainThread()
{
    // The server answers from this thread's event loop while the notice thread waits for it.
    LoopbackHttpServer server;
    server.Set(QStringLiteral("/a.txt"), "A");
    server.Set(QStringLiteral("/index"), IndexXml(7, {server.Url(QStringLiteral("/a.txt"))}));
    auto *thread = new Thttp_thr(server.Url(QStringLiteral("/index")));
    // One below the 7 in the index, the smallest step that counts as newer.
    thread->StoredVersion = [] { return 6; };
    std::optional<Batch> delivered;
    QThread *deliveredOn = nullptr;
    QObject receiver;
    connect(thread, &Thttp_thr::Delivered, &receiver, [&](const Batch &batch) {
        delivered = batch;
        // Recorded inside the handler, to show that the batch crosses over from the notice thread
        // and is not handled there.
        deliveredOn = QThread::currentThread();
    });
    thread->start();
    QTRY_VERIFY(delivered.has_value());
    QCOMPARE(deliveredOn, QThread::currentThread());
    QCOMPARE(delivered->texts, QStringList{QStringLiteral("A")});
    QCOMPARE(delivered->version, 7);
}

// Pages run from the highest version down and, within a version, from the lowest level up: new-1,
// new-2, old. The rows are inserted in another order, and eve's version 9 would come first if the
// viewer did not keep to bob's notices.
void TestNotices::viewerPagesNewestVersionFirst()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    world.common->ExecSql(QStringLiteral("insert into Notify (Ver,nLevel,Contents,userId) values "
                                         "(3,1,'old','bob'),(5,2,'new-2','bob'),(5,1,'new-1','bob'),(9,1,'other','eve')"));
    // The viewer shows itself on construction and goes away when closed, so the test holds it
    // through a QPointer, which turns null on deletion, and never deletes it.
    QPointer<TBroad> viewer = new TBroad(nullptr);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->size(), QSize(291, 218));
    QCOMPARE(viewer->Memo1->palette().color(QPalette::Base), QColor(215, 215, 255));
    QCOMPARE(viewer->Count(), 3);
    QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("new-1"));
    QVERIFY(!viewer->PriorBtn->isEnabled());
    viewer->NextBtn->click();
    // Two clicks lead from the first of three pages to the last, where there is no next one.
    viewer->NextBtn->click();
    QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("old"));
    QVERIFY(!viewer->NextBtn->isEnabled());
    viewer->CloseBtn->click();
    // Retried because the deletion may happen only when control returns to the event loop.
    QTRY_VERIFY(viewer.isNull());
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
