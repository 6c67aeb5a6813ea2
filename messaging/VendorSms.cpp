#include "messaging/VendorSms.h"

#include "core/Gbk.h"
#include "messaging/EucpComm.h"
#include "messaging/VendorLibrary.h"
#include "messaging/VendorReceptionList.h"

#include <QByteArray>

#include <cstring>

namespace {

// The library reports success as 1; the program's send and balance calls use 0. A library
// 0 would then read as success, so it becomes -1, as it does for reception.
int ProgramCode(int libraryResult)
{
    if (libraryResult == 1)
        return 0;
    return libraryResult == 0 ? -1 : libraryResult;
}

QString Text(const char *bytes)
{
    return bytes ? Gbk::Decode(QByteArray(bytes)) : QString();
}

// The reception list being filled by the current EucpReceiveSms call of this thread. The
// library calls back in the calling thread; a call from anywhere else finds no list.
thread_local QString *receivedSmsText = nullptr;

void VendorSmsCallback(const char *sender, int32_t, int32_t, const char *content, const char *time, int32_t)
{
    if (receivedSmsText)
        *receivedSmsText += VendorSmsItem(Text(sender), Text(content), Text(time));
}

// Room the program reserves for the balance text: the library may write 16 bytes, anything
// longer still lands in our memory.
constexpr int BalanceBufferReserve = 256;

} // namespace

bool IsVendorAccount(const QString &accountId)
{
    return accountId.startsWith(QLatin1String(VendorAccountPrefix), Qt::CaseSensitive);
}

VendorResult EucpGetBalance(const QString &accountId, QString &balanceText)
{
    static_assert(BalanceBufferReserve > EUCP_BALANCE_BUFFER_SIZE);
    QByteArray buffer(BalanceBufferReserve, '\0');
    int result = 0;
    {
        VendorLibrary library;
        auto *function = library.Resolve<decltype(GetBalance)>("GetBalance");
        if (!function)
            return library.Failure();
        result = function(Gbk::Encode(accountId).constData(), buffer.data());
    }
    if (result != 1)
        return {ProgramCode(result), {}};
    const void *end = std::memchr(buffer.constData(), '\0', buffer.size());
    if (!end)
        return {VendorBalanceUnreadable, VendorFailureText(VendorBalanceUnreadable)};
    balanceText = Text(buffer.constData());
    return {0, {}};
}

VendorResult EucpSendSms(const QString &accountId, const QString &numbers, const QString &content,
                         const QString &scheduleTime)
{
    const QByteArray account = Gbk::Encode(accountId);
    const QByteArray numberBytes = Gbk::Encode(numbers);
    const QByteArray contentBytes = Gbk::Encode(content);
    const char *flag = "1";
    int result = 0;
    {
        VendorLibrary library;
        if (scheduleTime.isEmpty()) {
            auto *function = library.Resolve<decltype(SendSMS)>("SendSMS");
            if (!function)
                return library.Failure();
            result = function(account.constData(), numberBytes.constData(), contentBytes.constData(), flag);
        } else {
            auto *function = library.Resolve<decltype(SendScheSMS)>("SendScheSMS");
            if (!function)
                return library.Failure();
            result = function(account.constData(), numberBytes.constData(), contentBytes.constData(),
                              Gbk::Encode(scheduleTime).constData(), flag);
        }
    }
    return {ProgramCode(result), {}};
}

VendorReception EucpReceiveSms(const QString &accountId)
{
    QString items;
    int result = 0;
    {
        VendorLibrary library;
        auto *function = library.Resolve<decltype(ReceiveSMS)>("ReceiveSMS");
        if (!function)
            return {library.Failure(), {}};
        receivedSmsText = &items;
        result = function(Gbk::Encode(accountId).constData(), &VendorSmsCallback);
        receivedSmsText = nullptr;
    }
    if (result != 1)
        return {{ProgramCode(result), {}}, {}};
    return {{1, {}}, EncloseReceptionList(items)};
}
