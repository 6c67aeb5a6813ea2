/*
 * Answers the SDK interface from public fields that a test fills in beforehand and reads
 * afterwards. Most methods pass their arguments to Record, which logs them and takes the next
 * number from the script, and hand that number back through pVal. Send methods first run the
 * test's hook through Sending, then record, then let Answer fill in price and sequence number. A
 * scripted failure shows only in pVal: the SDK methods themselves return S_OK.
 */
#pragma once
// A stand-in for Sandrel's MobileSDK: records every call with its text arguments and whether
// the gateway held its library lock, and answers from a script.

#include "messaging/BStrText.h"
#include "messaging/NetCommon.h"
#include "service-client/IMobileSDK.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class FakeMobileSdk final : public IMobileSDK
{
public:
    struct Call
    {
        QString method;
        QStringList arguments; // texts as given, numbers in decimal
        bool lockHeld = false;
    };

    // In order of recording. A send is added after its duringSend hook has returned, so calls made
    // inside the hook stand before it.
    QList<Call> calls;
    // Results of the send and account calls in order; defaultResult once they are used up.
    QList<int> results;
    // With results 0 and -1 and a default of 5, successive calls get 0, -1, 5, 5.
    int defaultResult = 0;
    QString price = QStringLiteral("0.1");
    // Handed back unchanged by every send; a test that needs a new number for each send must set
    // it in between.
    std::int32_t clientSeq = 0;
    double balance = 0;
    // What RecvMO and RecvStatusReport hand back with their result.
    QString receivedList;
    // Not derived from the list, so a test has to set both to agree, or may let them differ on
    // purpose.
    int receivedCount = 0;
    QString reportList;
    int reportCount = 0;
    // Runs inside every send call, while the service has the request and the reply is awaited.
    std::function<void()> duringSend;

    // Only the names, in recorded order, so that a test can compare a whole sequence at once.
    QStringList Methods() const
    {
        QStringList methods;
        for (const Call &call : calls)
            methods << call.method;
        return methods;
    }

    Com::HRESULT QueryInterface(const Com::Guid &iid, void **object) override
    {
        if (iid == Com::IUnknown::Iid || iid == IMobileSDK::Iid) {
            *object = this;
            // The pointer handed out counts as a reference of its own, which the caller gives back
            // with Release.
            AddRef();
            return Com::S_OK;
        }
        *object = nullptr;
        return Com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++references; }
    // Reaching zero deletes nothing: the test owns the object and can still read its calls after
    // the gateway has let go of it.
    std::uint32_t Release() override { return --references; }
    // Starts at one for the owner, so a count back at one means that every reference taken since
    // has been released.
    std::atomic<std::uint32_t> references{1};

    HRESULT QueryBalance(BSTR SerialID, BSTR Pwd, double *pVal) override
    {
        // Recording takes a number off the script although this method does not return it, so a
        // script that spans a balance query needs an entry for it. GetServiceCode and GetErrorDesc
        // do the same.
        Record("QueryBalance", {SerialID, Pwd});
        *pVal = balance;
        return Com::S_OK;
    }
    HRESULT ChargeBalance(BSTR SerialID, BSTR Pwd, BSTR CardCode, BSTR CardPwd, LONG *pVal) override
    {
        *pVal = Record("ChargeBalance", {SerialID, Pwd, CardCode, CardPwd});
        return Com::S_OK;
    }
    HRESULT ModifyPassword(BSTR SerialID, BSTR Pwd, BSTR SerialNewPwd, LONG *pVal) override
    {
        *pVal = Record("ModifyPassword", {SerialID, Pwd, SerialNewPwd});
        return Com::S_OK;
    }
    HRESULT GetServiceCode(BSTR SerialID, BSTR Pwd, BSTR BSType, Com::BStr *pVal) override
    {
        // The answer is built from the requested type, so a test can tell which type was asked
        // for: "7" gives "10657".
        Record("GetServiceCode", {SerialID, Pwd, BSType});
        *pVal = ToBStr(QStringLiteral("1065") + FromBStr(BSType));
        return Com::S_OK;
    }
    HRESULT SendPush(BSTR SerialID, BSTR Pwd, BSTR WapURL, BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                     INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override
    {
        Sending();
        *pVal = Record("SendPush", {SerialID, Pwd, WapURL, Content, SchTime, Mobile, AddiSerial}, IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    // The port is recorded last, after the password, although it is the second parameter.
    HRESULT SetProxy(BSTR IP, LONG Port, BSTR UserName, BSTR Pwd, LONG *pVal) override
    {
        *pVal = Record("SetProxy", {IP, UserName, Pwd}, Port);
        return Com::S_OK;
    }
    HRESULT GetErrorDesc(INT index, Com::BStr *pVal) override
    {
        Record("GetErrorDesc", {}, index);
        *pVal = ToBStr(QStringLiteral("错误%1").arg(index));
        return Com::S_OK;
    }
    // Leaves no entry in calls and uses up no scripted result.
    HRESULT GetVersion(Com::BStr *ver) override
    {
        *ver = ToBStr(QStringLiteral("fake"));
        return Com::S_OK;
    }
    // List and count are filled in whatever the result is, so a test can pair a failure code with
    // a list. RecvMO works the same way.
    HRESULT RecvStatusReport(BSTR SerialID, BSTR Pwd, Com::BStr *list, INT *count, LONG *pVal) override
    {
        *pVal = Record("RecvStatusReport", {SerialID, Pwd});
        *list = ToBStr(reportList);
        *count = reportCount;
        return Com::S_OK;
    }
    HRESULT SendSMS(BSTR SerialID, BSTR Pwd, BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, INT IsSameBlock,
                    Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override
    {
        // Has to come before Record: while the hook runs, this call is not yet in calls and its
        // result not yet taken, so the hook can still change the script for it.
        Sending();
        *pVal = Record("SendSMS", {SerialID, Pwd, Content, SchTime, Mobile, AddiSerial}, IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    HRESULT RecvMO(BSTR SerialID, BSTR Pwd, Com::BStr *list, INT *count, LONG *pVal) override
    {
        *pVal = Record("RecvMO", {SerialID, Pwd});
        *list = ToBStr(receivedList);
        *count = receivedCount;
        return Com::S_OK;
    }
    HRESULT MOTransfer(BSTR SerialID, BSTR Pwd, BSTR Mobile, LONG *pVal) override
    {
        *pVal = Record("MOTransfer", {SerialID, Pwd, Mobile});
        return Com::S_OK;
    }
    HRESULT CancelMOTransfer(BSTR SerialID, BSTR Pwd, LONG *pVal) override
    {
        *pVal = Record("CancelMOTransfer", {SerialID, Pwd});
        return Com::S_OK;
    }
    HRESULT SendVoice(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, BSTR Content,
                      INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override
    {
        Sending();
        *pVal = Record("SendVoice", {SerialID, Pwd, FileName, SchTime, Mobile, AddiSerial, Content}, IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    // Recorded as ten texts in parameter order, then the block flag as the eleventh argument.
    HRESULT SendFax(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SendMan, BSTR RecvMan, BSTR Title, BSTR Content,
                    BSTR SchTime, BSTR Mobile, BSTR AddiSerial, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq,
                    LONG *pVal) override
    {
        Sending();
        *pVal = Record("SendFax", {SerialID, Pwd, FileName, SendMan, RecvMan, Title, Content, SchTime, Mobile, AddiSerial},
                       IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    HRESULT SendMMS(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, BSTR Title,
                    BSTR Reserve, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override
    {
        Sending();
        *pVal = Record("SendMMS", {SerialID, Pwd, FileName, SchTime, Mobile, AddiSerial, Title, Reserve}, IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    HRESULT SendContentVoice(BSTR SerialID, BSTR Pwd, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, BSTR Content,
                             INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override
    {
        Sending();
        *pVal = Record("SendContentVoice", {SerialID, Pwd, SchTime, Mobile, AddiSerial, Content}, IsSameBlock);
        return Answer(Price, ClientSeq);
    }
    HRESULT SetIP(BSTR IP, LONG Port, LONG *pVal) override
    {
        *pVal = Record("SetIP", {IP}, Port);
        return Com::S_OK;
    }

private:
    void Sending()
    {
        // An empty std::function throws when called, and a test need not set the hook.
        if (duringSend)
            duringSend();
    }
    // Records the call (a number argument, when given, last) and gives the next scripted result.
    int Record(const char *method, std::initializer_list<std::reference_wrapper<const Com::BStr>> texts,
               std::optional<int> number = std::nullopt)
    {
        Call call{QString::fromLatin1(method), {}, false};
        // A null string is recorded differently from an empty one, so that a test can tell which
        // of them the gateway passed.
        for (const Com::BStr &text : texts)
            call.arguments << (text.IsNull() ? QStringLiteral("<null>") : FromBStr(text));
        if (number)
            call.arguments << QString::number(*number);
        // A non-recursive lock that this thread cannot take is held here: by the gateway.
        call.lockHeld = !TNetCommon::LibraryLock().tryLock();
        // A successful try has taken the lock, so it must be given back at once; otherwise the
        // gateway's next attempt to take it would block.
        if (!call.lockHeld)
            TNetCommon::LibraryLock().unlock();
        calls << call;
        return results.isEmpty() ? defaultResult : results.takeFirst();
    }
    // Price and sequence number are filled in even when the scripted result is a failure.
    Com::HRESULT Answer(Com::BStr *Price, LONG *ClientSeq)
    {
        *Price = ToBStr(price);
        *ClientSeq = clientSeq;
        return Com::S_OK;
    }
};
