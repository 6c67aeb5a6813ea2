/*
 * Asks the service library, or for SMS with an interactive account the vendor library, for one
 * reception list and turns the ending into a FetchOutcome. Both public fetches block until the
 * library answers, and status reports go through the service even when an interactive account is
 * set.
 */
#include "messaging/ReceptionFetch.h"

#include "messaging/BStrText.h"
#include "messaging/NetCommon.h"
#include "messaging/VendorSms.h"
#include "platform/com/ResultText.h"
#include "platform/com/RunningObjects.h"

#include <QMutexLocker>

namespace {

using ListCall = IMobileSDK::HRESULT (IMobileSDK::*)(IMobileSDK::BSTR, IMobileSDK::BSTR, Com::BStr *,
                                                        IMobileSDK::INT *, IMobileSDK::LONG *);

// One list call of the service library through an instance of this thread's own. Results 0
// (nothing more) and 1 (more waiting: the next run fetches it) both deliver the list.
FetchOutcome FetchServiceList(const ReceptionAccounts &accounts, ListCall call)
{
    if (!accounts.serverSet)
        return {FetchOutcome::Refused, NoServerSet, {}, {}};
    // Declared before sdk, so it is destroyed after it and the instance is let go while the lock
    // is still held.
    QMutexLocker locker(&TNetCommon::LibraryLock());
    Com::Ptr<IMobileSDK> sdk;
    const Com::HRESULT bound = Com::ConnectOrCreate(Sandrel::CLSID_MobileSDK, IMobileSDK::Iid, sdk.ReceiveVoid());
    // A success result with no pointer is reported as E_NOINTERFACE, since bound itself would then
    // name no error.
    if (Com::Failed(bound) || !sdk)
        return {FetchOutcome::Failed, 0,
                QString::fromUtf8(Com::ResultText(Com::Failed(bound) ? bound : Com::E_NOINTERFACE)), {}};
    Com::BStr list;
    IMobileSDK::INT count = 0;
    IMobileSDK::LONG result = 0;
    const Com::HRESULT called = (sdk.Get()->*call)(ToBStr(accounts.serviceId), ToBStr(accounts.servicePassword), &list,
                                               &count, &result);
    // The HRESULT tells whether the call was made, result what the service answered, so result
    // counts only after this check.
    if (Com::Failed(called))
        return {FetchOutcome::Failed, 0, QString::fromUtf8(Com::ResultText(called)), {}};
    if (result != 0 && result != 1)
        return {FetchOutcome::Refused, result, {}, {}};
    return {FetchOutcome::Delivered, result, {}, count == 0 ? QString() : FromBStr(list)};
}

} // namespace

FetchOutcome FetchReceivedSms(const ReceptionAccounts &accounts)
{
    if (!accounts.interactiveId.isEmpty()) {
        VendorReception reception;
        {
            QMutexLocker locker(&TNetCommon::LibraryLock());
            reception = EucpReceiveSms(accounts.interactiveId);
        }
        // The vendor's only good code is 1; a 0, which the service list call accepts, ends here as
        // Refused.
        if (reception.result.code != 1)
            return {FetchOutcome::Refused, reception.result.code, {}, {}};
        return {FetchOutcome::Delivered, 1, {}, reception.receptionList};
    }
    return FetchServiceList(accounts, &IMobileSDK::RecvMO);
}

FetchOutcome FetchStatusReports(const ReceptionAccounts &accounts)
{
    return FetchServiceList(accounts, &IMobileSDK::RecvStatusReport);
}
