#pragma once
// TNetCommon: the program's one gateway to the messaging service (Sandrel's IMobileSDK) and to
// the SMS vendor library. It adds what the library lacks: the choice of the vendor channel,
// number filters and caps, the retry rule, and the stored balances of the user's account row.
// It also carries the reception timers, the online-notice timer and the UDP socket of the
// telephone server link. One instance, global NetCommon, created right after TCommon.
// Everything runs on the main thread except LibraryLock(), which the receive threads share.

#include "messaging/AccountBalance.h"
#include "messaging/SendRetry.h"
#include "platform/com/Ptr.h"
#include "service-client/IMobileSDK.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class CtiClient;
class ReceptionRuns;
class TProgressForm;

// Results the gateway gives of its own, before any request goes out; ErrorText has their texts.
// They lie apart from the service's codes (0 and up), Sandrel's local codes (-100 to -117;
// -100: the server did not answer) and the vendor channel's (-201 to -203).
enum NetCommonResult {
    // The account the call needs is empty: the user's service account (the second account for
    // interactive SMS, the given account for a balance query).
    NoAccountSet = -301,
    // No service server has been accepted by SetServer: a service call would go nowhere.
    NoServerSet = -302,
};

class TNetCommon : public QObject
{
    Q_OBJECT
public:
    // Sandrel could not be bound; what() is the system's text for the COM result (UTF-8). The
    // start-up shows it and ends the program.
    class CreationError : public std::runtime_error
    {
    public:
        CreationError(Com::HRESULT result, const std::string &message)
            : std::runtime_error(message), Result(result)
        {
        }
        Com::HRESULT Result;
    };

    // Binds to Sandrel's MobileSDK (its running object, else a new instance) and reads the
    // settings of save.dat. Throws CreationError when the class cannot be bound. Needs Common
    // with CurrentUserId set.
    explicit TNetCommon(QObject *parent = nullptr);
    ~TNetCommon() override;

    // What stopped the start-up steps after binding (the UDP port taken, the database); empty
    // when they all ran. The module runs on either way; the start-up shows this once.
    const QString &StartupError() const { return startupError_; }

    // Sends: 0 when the service (or vendor library) accepted, else the last attempt's code.
    // The lists are filtered in place: the caller sees the numbers that were sent and charged.
    // A service send that got no reply (-100) may have been carried out and charged: it is not
    // sent again here, the caller asks the user. NoAccountSet and NoServerSet come before any
    // attempt.
    int SendSmsBatch(QStringList &numbers, const QString &content, std::uint32_t &clientSeq,
                     const QString &scheduleTime, bool sameBlock);
    int SendSmsTo(const QString &number, const QString &content, std::uint32_t &clientSeq,
                  const QString &scheduleTime, bool sameBlock);
    int SendVendorSms(QStringList &numbers, const QString &content, const QString &scheduleTime);
    int SendVendorSmsTo(const QString &number, const QString &content, const QString &scheduleTime);
    int SendPushBatch(QStringList &numbers, const QString &content, const QString &scheduleTime,
                      const QString &wapUrl, std::uint32_t &clientSeq, bool sameBlock);
    int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath,
                     int frameCount, bool sameBlock);
    int SendFaxBatch(const QStringList &numbers, const QString &senderName, const QString &receiverName,
                     const QString &title, const QString &content, const QString &scheduleTime,
                     const QString &documentPath, bool sameBlock, std::uint32_t &clientSeq);
    int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &scheduleTime,
                       const QString &soundPath, std::uint32_t &clientSeq);

    // Queries the account's balance and stores it in the user's account row (Balance2 for the
    // second account, else Balance). -1 when the query failed (no reply included); nothing is
    // stored then, and BalanceFailureCode() tells why.
    double RefreshBalance(const QString &accountId, const QString &password);
    // The code of the last failed RefreshBalance (for ErrorText); 0 after a success.
    int BalanceFailureCode() const { return balanceFailureCode_; }
    // Yuan per message; the same for every account.
    double MessagePrice(const QString &accountId) const;
    // Lowers the stored Balance by count x price (0.1 when the price text is not a number) and
    // returns the new balance.
    double DeductBalance(int count, const QString &priceText);

    int RechargeAccount(const QString &cardNumber, const QString &cardPassword);
    // on: forward received SMS to the numbers (as typed); off: cancel forwarding.
    int SetMOTransfer(const QString &numbers, bool on);
    QString ServiceCodeFor(const QString &businessType);
    // The user's text for a result code of any send, balance or vendor call, and for the
    // gateway's own codes; never empty.
    QString ErrorText(int code);
    // Hands the service's server to Sandrel; until one is accepted, service calls give
    // NoServerSet.
    int SetServer(const QString &address, int port);
    bool ServerSet() const { return serverSet_; }
    // An empty user or password is sent as one blank.
    int ApplyProxy(const QString &host, int port, const QString &user, const QString &password);

    static bool IsVendorAccount(const QString &accountId);
    // Serialises every single call into Sandrel and the vendor library, in every thread.
    static QMutex &LibraryLock();

    // Reception and notices; their runs come with the reception and notice work.
    void StartSmsReceive(bool silent);
    void StartReportReceive(bool silent);
    void FetchNotices(bool interactive);

    // Rebinds IdUDPServer1 to CtiListenPort (start-up and the settings dialog). The reason
    // when the port cannot be opened, for the caller to show; empty when it listens.
    QString RestartCtiServer();

    // Settings read at start-up (save.dat).
    int RetryCount = 0;
    bool PlayReceiveSound = false;
    QString NoticeUrl;
    // Run flags of reception and notices.
    bool SmsReceiveRunning = false;
    bool ReportReceiveRunning = false;
    bool NoticeFetchInteractive = false;

    // Telephone server link: the local port of IdUDPServer1 (the line monitor listens on the
    // next one) and the client that owns the link's state, set by the start-up once it exists.
    int CtiListenPort = 0;
    CtiClient *Cti = nullptr;
    // Datagram handler of the telephone server link; datagrams are dropped while it is empty.
    std::function<void(const QByteArray &, const QHostAddress &, quint16)> IdUDPServer1UDPRead;

    // The receive-all-mail loop's progress window and running flag.
    TProgressForm *MailProgress = nullptr;
    bool MailReceiveRunning = false;

    // The wait before a send attempt, and the steady clock (milliseconds) it is measured by;
    // tests replace them.
    std::function<void(int milliseconds)> Pause;
    std::function<qint64()> Clock;
    // Waits for what is left of the pause after the last paced send call. Every send waits for it
    // before its call; a send loop waits for it ahead, before its progress step, so that a cancel
    // clicked meanwhile is seen before the next call.
    void AwaitSendPace();

    QTimer Timer1;
    QTimer RecStatusRptTimer;
    QTimer BoardTimer;
    QUdpSocket IdUDPServer1;

public slots:
    void Timer1Timer();
    void RecStatusRptTimerTimer();
    void BoardTimerTimer();

public:
    // The last send failed with a result that leaves open whether the message went out (no reply
    // from the service, or a vendor result that does not say it was not sent).
    bool LastSendMayHaveGone() const { return lastSendMayHaveGone_; }
    // The last send failed and its request surely never reached the service (no connection could
    // be made): nothing went, whatever its result code says.
    bool LastSendSurelyNotSent() const { return lastSendNotSent_; }

private slots:
    void ReadCtiDatagrams();

private:
    void DataModuleCreate();
    void DataModuleDestroy();

    // Runs the retry rule over attempt (which receives the price slot) and, when the send was
    // accepted, lowers the account's stored balance for count numbers. A service send is not
    // attempted again after no reply; a vendor send only after a result that says it was not made.
    int SendWithRetries(BalanceColumn account, qsizetype count, const std::function<int(Com::BStr &price)> &attempt,
                        bool pauses = true, bool service = false);
    bool lastSendMayHaveGone_ = false;
    bool lastSendNotSent_ = false;
    // Asks the library about its last request on this thread.
    bool LastRequestNeverSent() const;
    SendPace pace_;
    // One service send under the retry rule: call receives the price, sequence and result slots;
    // the sequence it gets is written back into clientSeq after every attempt.
    using ServiceSend = std::function<void(Com::BStr &price, std::int32_t *clientSeq, std::int32_t *result)>;
    int SendThroughService(std::uint32_t &clientSeq, qsizetype count, const ServiceSend &call, bool pauses = true);
    int SendVendorAttempt(const QString &accountId, const QStringList &numbers, const QString &content,
                          const QString &scheduleTime);
    // NoAccountSet or NoServerSet when a call with the account could reach no one; else 0.
    int CallRefusal(const QString &accountId, bool throughService) const;

    Com::Ptr<IMobileSDK> sdk_;
    int balanceFailureCode_ = 0;
    bool serverSet_ = false;
    QString startupError_;

public:
    // The hand-over of a notice check (main thread): stores the notices and opens the viewer.
    void StoreNotices(const QStringList &texts, const QList<int> &levels, int version, bool interactive);

private:
    // The receive threads; last, so that they are waited for before anything else goes.
    std::unique_ptr<ReceptionRuns> receptionRuns_;
};

// The one instance; null before its creation and after its destruction.
extern TNetCommon *NetCommon;
