/*
 * Carries the program's messaging traffic: SMS, push, MMS, fax and voice sends, balance queries,
 * timed reception, notices and the UDP port for call events. A service send passes CallRefusal and
 * then SendWithRetries, which paces and repeats the attempts, notes whether a failed one may still
 * have gone out, and lowers the stored balance on success. Accounts that IsVendorAccount accepts
 * go to the vendor library, others to sdk_; sends and balance queries on both run under the one
 * LibraryLock. The constructor publishes the object as NetCommon and the destructor withdraws it.
 */
#include "messaging/NetCommon.h"

#include "core/Common.h"
#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "messaging/BStrText.h"
#include "messaging/NetCommonSettings.h"
#include "messaging/NoticeFetch.h"
#include "messaging/ReceptionRuns.h"
#include "messaging/ReceptionStart.h"
#include "messaging/SendNumbers.h"
#include "messaging/SendRetry.h"
#include "messaging/VendorSms.h"
#include "platform/com/ResultText.h"
#include "platform/com/RunningObjects.h"
#include "service-client/SdkResultCodes.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QThread>

TNetCommon *NetCommon = nullptr;

namespace {

// A start value of 60 seconds; DataModuleCreate replaces it with the minutes from the settings.
// The report and notice intervals, 20 minutes and 40 seconds, are not read from there.
constexpr int ReceiveTimerInterval = 60000;
constexpr int StatusReportTimerInterval = 1200000;
constexpr int NoticeTimerInterval = 40000;
constexpr int MinuteMilliseconds = 60000;
constexpr int CtiListenPortNumber = 9877;

// One call into Sandrel or the vendor library, under the process-wide lock.
template <class Call>
auto Locked(Call call)
{
    // The mutex is not recursive: a Locked call made inside another one would wait on itself for
    // good.
    QMutexLocker locker(&TNetCommon::LibraryLock());
    return call();
}

Com::BStr ServiceAccountId()
{
    return ToBStr(Common->ServiceAccountId);
}

Com::BStr ServiceAccountPassword()
{
    return ToBStr(Common->ServiceAccountPassword);
}

void SetTimerEnabled(QTimer &timer, bool enabled)
{
    if (enabled)
        timer.start();
    else
        timer.stop();
}

// Why the socket could not listen, in the user's language for the usual causes.
QString BindFailureText(const QUdpSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("端口已被其他程序占用");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("没有使用该端口的权限");
    default:
        return socket.errorString();
    }
}

// The program's words for the gateway's own codes and for no reply; empty for the others.
QString OwnResultText(int code)
{
    switch (code) {
    case NoAccountSet:
        return QStringLiteral("尚未设置短信帐号。请在系统设置中填写帐号和密码后再试。");
    case NoServerSet:
        // Every kind goes through the one service server: the text names no kind.
        return QStringLiteral("请先设置服务器地址（在系统设置的“网络”页填写服务器地址和端口）。");
    case SdkResult::NoReply:
        return QStringLiteral("服务器没有响应。请检查系统设置中的服务器地址和网络连接后再试。");
    default:
        return {};
    }
}

// The service may have carried out a request whose reply was lost: sending it again could
// send and charge it twice.
bool MayRetryServiceSend(int result)
{
    return result != SdkResult::NoReply;
}

// The proxy's user and password go out as one blank when empty.
Com::BStr BlankWhenEmpty(const QString &text)
{
    return ToBStr(text.isEmpty() ? QStringLiteral(" ") : text);
}

} // namespace

TNetCommon::TNetCommon(QObject *parent)
    : QObject(parent)
{
    const Com::HRESULT bound = Locked(
        [this] { return Com::ConnectOrCreate(Sandrel::CLSID_MobileSDK, IMobileSDK::Iid, sdk_.ReceiveVoid()); });
    // A creation that succeeds yet yields no interface is reported as E_NOINTERFACE. The throw
    // comes before NetCommon is set, so a failed construction leaves the global as it was.
    if (Com::Failed(bound) || !sdk_)
        throw CreationError(bound, Com::ResultText(Com::Failed(bound) ? bound : Com::E_NOINTERFACE));

    Pause = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); };
    Clock = [] {
        // Started by the first call and shared by all instances, so the clock begins near 0 and
        // does not jump when the system time is changed.
        static QElapsedTimer steady = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return steady.elapsed();
    };
    Timer1.setInterval(ReceiveTimerInterval);
    RecStatusRptTimer.setInterval(StatusReportTimerInterval);
    BoardTimer.setInterval(NoticeTimerInterval);
    connect(&Timer1, &QTimer::timeout, this, &TNetCommon::Timer1Timer);
    connect(&RecStatusRptTimer, &QTimer::timeout, this, &TNetCommon::RecStatusRptTimerTimer);
    connect(&BoardTimer, &QTimer::timeout, this, &TNetCommon::BoardTimerTimer);
    connect(&IdUDPServer1, &QUdpSocket::readyRead, this, &TNetCommon::ReadCtiDatagrams);
    BoardTimer.start();

    // Set before the settings are read. An error in that step is kept in startupError_ and the
    // object lives on, so a taken UDP port does not stop the rest of the messaging.
    NetCommon = this;
    try {
        DataModuleCreate();
    } catch (const std::exception &error) {
        startupError_ = QString::fromUtf8(error.what());
    }
}

TNetCommon::~TNetCommon()
{
    // Timers and socket stop before the library object goes. The explicit Reset is there for the
    // lock: left to the member's own destructor, the release would run without it.
    DataModuleDestroy();
    Locked([this] { sdk_.Reset(); });
}

void TNetCommon::DataModuleCreate()
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    const NetCommonSettings settings = ReadNetCommonSettings(saveDat);
    // Minutes to milliseconds: a setting of 5 gives 300000.
    Timer1.setInterval(settings.receiveIntervalMinutes * MinuteMilliseconds);
    SetTimerEnabled(Timer1, settings.autoReceive);
    SetTimerEnabled(RecStatusRptTimer, settings.autoReceiveStatusReport);
    PlayReceiveSound = settings.playReceiveSound;
    RetryCount = settings.retryCount;
    NoticeUrl = settings.noticeUrl;

    // The port comes last because its failure throws: timers, retry count and notice address are
    // set by then and stay in force.
    CtiListenPort = CtiListenPortNumber;
    const QString portError = RestartCtiServer();
    if (!portError.isEmpty())
        throw std::runtime_error(portError.toStdString());
}

void TNetCommon::DataModuleDestroy()
{
    Timer1.stop();
    RecStatusRptTimer.stop();
    BoardTimer.stop();
    IdUDPServer1.close();
    // Leaves the global alone when it already points to another instance.
    if (NetCommon == this)
        NetCommon = nullptr;
}

QMutex &TNetCommon::LibraryLock()
{
    static QMutex lock;
    return lock;
}

bool TNetCommon::IsVendorAccount(const QString &accountId)
{
    return ::IsVendorAccount(accountId);
}

QString TNetCommon::RestartCtiServer()
{
    // A bound QUdpSocket has to be closed before it can bind again. An empty return means the port
    // is listening.
    IdUDPServer1.close();
    if (IdUDPServer1.bind(QHostAddress::AnyIPv4, static_cast<quint16>(CtiListenPort)))
        return QString();
    return QStringLiteral("无法在UDP端口%1上接收电话服务器的通知：%2").arg(CtiListenPort).arg(BindFailureText(IdUDPServer1));
}

void TNetCommon::ReadCtiDatagrams()
{
    // Reads until nothing is pending, because readyRead is not emitted again while a datagram
    // waits unread. Without a handler the datagrams are still taken out and dropped.
    while (IdUDPServer1.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = IdUDPServer1.receiveDatagram();
        if (IdUDPServer1UDPRead)
            IdUDPServer1UDPRead(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

// Tells whether a call may be made at all: 0 lets it go, any other value is the code to report. A
// missing account is reported before a missing server, and calls with throughService false skip
// the server check.
int TNetCommon::CallRefusal(const QString &accountId, bool throughService) const
{
    if (accountId.isEmpty())
        return NoAccountSet;
    if (throughService && !serverSet_)
        return NoServerSet;
    return 0;
}

// Runs one batch through RunWithRetries and settles the balance after it. The service flag picks
// the rule for another try: for the service, any result but NoReply; for the vendor, whatever
// VendorSendNotMade accepts. All attempts share one price, so the deduction uses what the last of
// them left there.
int TNetCommon::SendWithRetries(BalanceColumn account, qsizetype count,
                                const std::function<int(Com::BStr &price)> &attempt, bool pauses, bool service)
{
    Com::BStr price;
    const auto mayRetry = service ? MayRetryServiceSend : VendorSendNotMade;
    lastSendNotSent_ = false;
    const int result = RunWithRetries(
        RetryCount,
        [&] {
            // Waits even when pauses is false: a sound file sits out the pause an earlier send
            // left, though it starts none itself. The wait is outside the library lock, so other
            // threads can call the library meanwhile.
            AwaitSendPace();
            const int attempted = attempt(price);
            // A sound file's voice send is made again at once and keeps no pause after it.
            if (pauses)
                pace_.CallEnded(Clock());
            return attempted;
        },
        mayRetry);
    // True only when the result forbids another try and the request is not known to be unsent.
    // NoReply gives true, but false if the library says the request never left; a service code
    // that may be retried gives false even after the last try.
    lastSendMayHaveGone_ = result != 0 && !mayRetry(result) && !lastSendNotSent_;
    if (result == 0) {
        // The service took the batch: a stored balance the database refuses to lower (a full disk)
        // must not undo that for the run, whose own log write then meets the same refusal and
        // ends the run; the next balance query stores the service's figure again.
        try {
            // Each number in the batch is charged: 50 numbers at 0.08 lower the figure by 4.
            // Vendor attempts leave price empty, so there the amount rests on what PriceOf makes
            // of an empty text.
            LowerStoredBalance(*Common, account, static_cast<double>(count) * PriceOf(FromBStr(price)));
        } catch (const SqlError &) {
        }
    }
    return result;
}

// Takes no lock itself: the caller must already hold LibraryLock.
bool TNetCommon::LastRequestNeverSent() const
{
    // Sandrel tells it through a second interface; without it, a request without reply may have gone.
    const Com::Ptr<IMobileSDKRequest> request = sdk_.As<IMobileSDKRequest>();
    // A missing interface, a failed call or any value other than 1 counts as possibly sent, the
    // cautious answer.
    std::int32_t notSent = 0;
    return request && request->LastRequestNotSent(&notSent) == Com::S_OK && notSent == 1;
}

void TNetCommon::AwaitSendPace()
{
    const int left = pace_.Remaining(Clock());
    if (left > 0 && Pause)
        Pause(left);
}

int TNetCommon::SendThroughService(std::uint32_t &clientSeq, qsizetype count, const ServiceSend &call, bool pauses)
{
    if (const int refusal = CallRefusal(Common->ServiceAccountId, true))
        return refusal;
    return SendWithRetries(
        BalanceColumn::Service, count,
        [&](Com::BStr &price) {
            // The sequence goes in and comes back through seq, so a retry starts from what the
            // last attempt left and the caller receives the final value. The casts keep the bits:
            // 4294967295 travels as -1 and returns unchanged.
            IMobileSDK::LONG seq = static_cast<IMobileSDK::LONG>(clientSeq);
            IMobileSDK::LONG result = 0;
            Locked([&] {
                // Send and question share one lock, so no other thread's request can become the
                // last one in between. Each attempt overwrites the flag, which therefore describes
                // the final attempt.
                call(price, &seq, &result);
                lastSendNotSent_ = result != 0 && LastRequestNeverSent();
            });
            clientSeq = static_cast<std::uint32_t>(seq);
            return static_cast<int>(result);
        },
        pauses, true);
}

int TNetCommon::SendVendorAttempt(const QString &accountId, const QStringList &numbers, const QString &content,
                                  const QString &scheduleTime)
{
    const QString list = NumberListText(numbers);
    return Locked([&] { return EucpSendSms(accountId, list, content, scheduleTime).code; });
}

int TNetCommon::SendSmsBatch(QStringList &numbers, const QString &content, std::uint32_t &clientSeq,
                             const QString &scheduleTime, bool sameBlock)
{
    // Works on the caller's list before the text and the count are taken from it, so the numbers
    // sent and the numbers charged agree.
    KeepSendableNumbers(numbers, SmsBatchCap);
    const QString accountId = Common->ServiceAccountId;
    // This branch leaves clientSeq and sameBlock unused and skips CallRefusal. The charge goes to
    // the Service column because the account is still ServiceAccountId.
    if (IsVendorAccount(accountId))
        return SendWithRetries(BalanceColumn::Service, numbers.size(), [&](Com::BStr &) {
            return SendVendorAttempt(accountId, numbers, content, scheduleTime);
        });
    // Built once and captured by reference: every retry sends the same list, and all tries end
    // before this method returns.
    const Com::BStr mobile = ToBStr(NumberListText(numbers));
    return SendThroughService(clientSeq, numbers.size(), [&](Com::BStr &price, std::int32_t *seq, std::int32_t *result) {
        sdk_->SendSMS(ServiceAccountId(), ServiceAccountPassword(), ToBStr(content), ToBStr(scheduleTime), mobile,
                      ToBStr(QString()), sameBlock ? 1 : 0, &price, seq, result);
    });
}

int TNetCommon::SendSmsTo(const QString &number, const QString &content, std::uint32_t &clientSeq,
                          const QString &scheduleTime, bool sameBlock)
{
    QStringList numbers{number};
    return SendSmsBatch(numbers, content, clientSeq, scheduleTime, sameBlock);
}

int TNetCommon::SendVendorSms(QStringList &numbers, const QString &content, const QString &scheduleTime)
{
    // Uses the interactive account whatever the service account is, and lowers that account's own
    // balance column. No server address is required.
    const QString accountId = Common->InteractiveAccountId;
    if (const int refusal = CallRefusal(accountId, false))
        return refusal;
    KeepSendableNumbers(numbers, SmsBatchCap);
    return SendWithRetries(BalanceColumn::Interactive, numbers.size(), [&](Com::BStr &) {
        return SendVendorAttempt(accountId, numbers, content, scheduleTime);
    });
}

int TNetCommon::SendVendorSmsTo(const QString &number, const QString &content, const QString &scheduleTime)
{
    QStringList numbers{number};
    return SendVendorSms(numbers, content, scheduleTime);
}

int TNetCommon::SendPushBatch(QStringList &numbers, const QString &content, const QString &scheduleTime,
                              const QString &wapUrl, std::uint32_t &clientSeq, bool sameBlock)
{
    KeepSendableNumbers(numbers, PushBatchCap);
    const Com::BStr mobile = ToBStr(NumberListText(numbers));
    return SendThroughService(clientSeq, numbers.size(), [&](Com::BStr &price, std::int32_t *seq, std::int32_t *result) {
        sdk_->SendPush(ServiceAccountId(), ServiceAccountPassword(), ToBStr(wapUrl), ToBStr(content),
                       ToBStr(scheduleTime), mobile, ToBStr(QString()), sameBlock ? 1 : 0, &price, seq, result);
    });
}

int TNetCommon::SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath,
                             int frameCount, bool sameBlock)
{
    // The list goes out as given, without the KeepSendableNumbers step of the SMS and push
    // batches; fax and voice do the same.
    const Com::BStr mobile = ToBStr(NumberListText(numbers));
    // MMS sends are not matched with status reports: the sequence stays here.
    std::uint32_t clientSeq = 0;
    return SendThroughService(clientSeq, numbers.size(), [&](Com::BStr &price, std::int32_t *seq, std::int32_t *result) {
        sdk_->SendMMS(ServiceAccountId(), ServiceAccountPassword(), ToBStr(packagePath), ToBStr(QString()), mobile,
                      ToBStr(QString()), ToBStr(title), ToBStr(QString::number(frameCount)), sameBlock ? 1 : 0, &price,
                      seq, result);
    });
}

int TNetCommon::SendFaxBatch(const QStringList &numbers, const QString &senderName, const QString &receiverName,
                             const QString &title, const QString &content, const QString &scheduleTime,
                             const QString &documentPath, bool sameBlock, std::uint32_t &clientSeq)
{
    const Com::BStr mobile = ToBStr(NumberListText(numbers));
    return SendThroughService(clientSeq, numbers.size(), [&](Com::BStr &price, std::int32_t *seq, std::int32_t *result) {
        sdk_->SendFax(ServiceAccountId(), ServiceAccountPassword(), ToBStr(documentPath), ToBStr(senderName),
                      ToBStr(receiverName), ToBStr(title), ToBStr(content), ToBStr(scheduleTime), mobile,
                      ToBStr(QString()), sameBlock ? 1 : 0, &price, seq, result);
    });
}

int TNetCommon::SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &scheduleTime,
                               const QString &soundPath, std::uint32_t &clientSeq)
{
    const Com::BStr mobile = ToBStr(NumberListText(numbers));
    // An empty path means the text itself is to be spoken. With a path, SendVoice gets the sound
    // file and the text goes along with it.
    const bool spoken = soundPath.isEmpty();
    // A sound file is sent again at once; a spoken text waits like every other send.
    return SendThroughService(
        clientSeq, numbers.size(),
        [&](Com::BStr &price, std::int32_t *seq, std::int32_t *result) {
            if (spoken)
                sdk_->SendContentVoice(ServiceAccountId(), ServiceAccountPassword(), ToBStr(scheduleTime), mobile,
                                       ToBStr(QString()), ToBStr(content), 0, &price, seq, result);
            else
                sdk_->SendVoice(ServiceAccountId(), ServiceAccountPassword(), ToBStr(soundPath), ToBStr(scheduleTime),
                                mobile, ToBStr(QString()), ToBStr(content), 0, &price, seq, result);
        },
        spoken);
}

// Returns the balance and stores it, or returns -1 with the reason in balanceFailureCode_, so -1
// must not be shown as a figure. Only accounts outside the vendor library are checked for a server
// address.
double TNetCommon::RefreshBalance(const QString &accountId, const QString &password)
{
    if (const int refusal = CallRefusal(accountId, !IsVendorAccount(accountId))) {
        balanceFailureCode_ = refusal;
        return -1;
    }
    std::optional<double> balance;
    int failure = 0;
    if (IsVendorAccount(accountId)) {
        QString text;
        const VendorResult result = Locked([&] { return EucpGetBalance(accountId, text); });
        if (result.code == 0)
            balance = ReadBalanceText(text);
        // Code 0 with a text that cannot be read as a number also counts as a failure. The value
        // set here is used only when balance stayed empty.
        failure = result.code != 0 ? result.code : VendorBalanceUnreadable;
    } else {
        double value = 0;
        Locked([&] { return sdk_->QueryBalance(ToBStr(accountId), ToBStr(password), &value); });
        // The service returns failure codes in the same double as the balance, so the value is
        // tested before it is taken for money.
        if (IsServiceBalanceFailure(value))
            failure = static_cast<int>(value);
        else
            balance = value;
    }
    if (!balance) {
        // A failure code is no balance: the stored one stays.
        balanceFailureCode_ = failure;
        return -1;
    }
    balanceFailureCode_ = 0;
    // When both accounts have the same id, the figure goes to the Service column.
    const bool secondAccount = accountId == Common->InteractiveAccountId && accountId != Common->ServiceAccountId;
    StoreBalance(*Common, secondAccount ? BalanceColumn::Interactive : BalanceColumn::Service, *balance);
    return *balance;
}

double TNetCommon::MessagePrice(const QString &) const
{
    return DefaultMessagePrice;
}

double TNetCommon::DeductBalance(int count, const QString &priceText)
{
    // Unlike the deduction after a send, a database error here is not caught and reaches the
    // caller.
    return LowerStoredBalance(*Common, BalanceColumn::Service, count * PriceOf(priceText));
}

int TNetCommon::RechargeAccount(const QString &cardNumber, const QString &cardPassword)
{
    // Made once, outside SendWithRetries: a card whose reply was lost is not submitted a second
    // time from here.
    if (const int refusal = CallRefusal(Common->ServiceAccountId, true))
        return refusal;
    IMobileSDK::LONG result = 0;
    Locked([&] {
        return sdk_->ChargeBalance(ServiceAccountId(), ServiceAccountPassword(), ToBStr(cardNumber),
                                   ToBStr(cardPassword), &result);
    });
    return result;
}

int TNetCommon::SetMOTransfer(const QString &numbers, bool on)
{
    if (const int refusal = CallRefusal(Common->ServiceAccountId, true))
        return refusal;
    IMobileSDK::LONG result = 0;
    Locked([&] {
        // The numbers matter only when switching on; the cancel call does not receive them.
        if (on)
            return sdk_->MOTransfer(ServiceAccountId(), ServiceAccountPassword(), ToBStr(numbers), &result);
        return sdk_->CancelMOTransfer(ServiceAccountId(), ServiceAccountPassword(), &result);
    });
    return result;
}

QString TNetCommon::ServiceCodeFor(const QString &businessType)
{
    // A refusal gives an empty text, not its code.
    if (CallRefusal(Common->ServiceAccountId, true) != 0)
        return {};
    Com::BStr code;
    Locked([&] { return sdk_->GetServiceCode(ServiceAccountId(), ServiceAccountPassword(), ToBStr(businessType), &code); });
    return FromBStr(code);
}

QString TNetCommon::ErrorText(int code)
{
    // The program's own codes come first, then the vendor's; only a code that has no text in
    // either is put to the library.
    const QString ownText = OwnResultText(code);
    if (!ownText.isEmpty())
        return ownText;
    const QString vendorText = VendorFailureText(code);
    if (!vendorText.isEmpty())
        return vendorText;
    Com::BStr text;
    Locked([&] { return sdk_->GetErrorDesc(code, &text); });
    return FromBStr(text);
}

int TNetCommon::SetServer(const QString &address, int port)
{
    IMobileSDK::LONG result = 0;
    Locked([&] { return sdk_->SetIP(ToBStr(address), port, &result); });
    // A later failure clears the flag again, and service calls are then refused with NoServerSet
    // until a SetServer call returns 0.
    serverSet_ = result == 0;
    return result;
}

int TNetCommon::ApplyProxy(const QString &host, int port, const QString &user, const QString &password)
{
    IMobileSDK::LONG result = 0;
    Locked([&] { return sdk_->SetProxy(ToBStr(host), port, BlankWhenEmpty(user), BlankWhenEmpty(password), &result); });
    return result;
}

void TNetCommon::StartSmsReceive(bool silent)
{
    // Created on first use, by whichever reception starts first, and shared by both kinds.
    if (!receptionRuns_)
        receptionRuns_ = std::make_unique<ReceptionRuns>();
    StartSmsReception(*this, *receptionRuns_, silent);
}

void TNetCommon::StartReportReceive(bool silent)
{
    if (!receptionRuns_)
        receptionRuns_ = std::make_unique<ReceptionRuns>();
    StartReportReception(*this, *receptionRuns_, silent);
}

void TNetCommon::FetchNotices(bool interactive)
{
    // Stops the timed checks while this one is made; nothing in this method starts the timer
    // again.
    BoardTimer.stop();
    if (interactive && Common)
        Common->SetStatusText(QStringLiteral("正在接收通知..."), 1);
    NoticeFetchInteractive = interactive;
    auto *thread = new Thttp_thr(NoticeUrl);
    thread->StoredVersion = [] { return TCommon::ReadNoticeVersion(); };
    // Each check carries its own interactive flag: a command during a timed check must not
    // change how the timed one ends.
    connect(thread, &Thttp_thr::Delivered, this, [this, interactive](const Notices::Batch &batch) {
        // With this object as the context, the lambda runs in its thread even when the signal
        // comes from the worker, and Qt drops the connection if the object is destroyed first.
        StoreNotices(batch.texts, batch.levels, batch.version, interactive);
    });
    // Started last, so that the version reader and the connection are in place before the thread
    // can need them.
    thread->start();
}

void TNetCommon::Timer1Timer()
{
    StartSmsReceive(true);
}

void TNetCommon::RecStatusRptTimerTimer()
{
    StartReportReceive(true);
}

void TNetCommon::BoardTimerTimer()
{
    FetchNotices(false);
}
