/*
 * Lets one object answer two COM interfaces, the service commands and the question of what became
 * of a request. Clients move between them with QueryInterface; the IUnknown methods pass on to a
 * controlling object, and FindInterface picks the matching base. Settings made through SetIP or
 * SetProxy go to the shared client, so they do not belong to a single instance.
 */
#pragma once
// The object of the class MobileSDK: it keeps no state of its own; each method converts its
// COM strings to GBK, calls one operation of the process-wide client SdkClient and converts
// the results back. Through IMobileSDKRequest it tells what became of the calling thread's
// last request.

#include "platform/com/ServerObject.h"
#include "service-client/IMobileSDK.h"

class MobileSDKObject final : public IMobileSDK, public IMobileSDKRequest, public Com::ObjectBase
{
public:
    // Both arguments go on to ObjectBase; outer is the object that takes over identity and
    // reference counting when this one is aggregated.
    MobileSDKObject(Com::ModuleCount &module, Com::IUnknown *outer);

    // Both interfaces inherit these three methods as pure virtual, so this single set of overrides
    // serves either pointer.
    HRESULT QueryInterface(const Com::Guid &iid, void **object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT QueryBalance(BSTR SerialID, BSTR Pwd, double *pVal) override;
    HRESULT ChargeBalance(BSTR SerialID, BSTR Pwd, BSTR CardCode, BSTR CardPwd, LONG *pVal) override;
    HRESULT ModifyPassword(BSTR SerialID, BSTR Pwd, BSTR SerialNewPwd, LONG *pVal) override;
    HRESULT GetServiceCode(BSTR SerialID, BSTR Pwd, BSTR BSType, Com::BStr *pVal) override;
    // ClientSeq is read as well as written in the send methods, so the caller must set it before
    // the call.
    HRESULT SendPush(BSTR SerialID, BSTR Pwd, BSTR WapURL, BSTR Content, BSTR SchTime, BSTR Mobile,
                     BSTR AddiSerial, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override;
    HRESULT SetProxy(BSTR IP, LONG Port, BSTR UserName, BSTR Pwd, LONG *pVal) override;
    HRESULT GetErrorDesc(INT index, Com::BStr *pVal) override;
    HRESULT GetVersion(Com::BStr *ver) override;
    HRESULT RecvStatusReport(BSTR SerialID, BSTR Pwd, Com::BStr *Report, INT *ReportCount, LONG *pVal) override;
    HRESULT SendSMS(BSTR SerialID, BSTR Pwd, BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                    INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override;
    HRESULT RecvMO(BSTR SerialID, BSTR Pwd, Com::BStr *MO, INT *MOCount, LONG *pVal) override;
    HRESULT MOTransfer(BSTR SerialID, BSTR Pwd, BSTR Mobile, LONG *pVal) override;
    HRESULT CancelMOTransfer(BSTR SerialID, BSTR Pwd, LONG *pVal) override;
    // The name's extension is sent along as a five-byte type field, here and in SendFax.
    HRESULT SendVoice(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                      BSTR Content, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override;
    HRESULT SendFax(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SendMan, BSTR RecvMan, BSTR Title, BSTR Content,
                    BSTR SchTime, BSTR Mobile, BSTR AddiSerial, INT IsSameBlock, Com::BStr *Price,
                    LONG *ClientSeq, LONG *pVal) override;
    HRESULT SendMMS(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                    BSTR Title, BSTR Reserve, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq,
                    LONG *pVal) override;
    HRESULT SendContentVoice(BSTR SerialID, BSTR Pwd, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, BSTR Content,
                             INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) override;
    HRESULT SetIP(BSTR IP, LONG Port, LONG *pVal) override;

    // Meaningful only on the thread that made the request.
    HRESULT LastRequestNotSent(std::int32_t *pVal) override;

private:
    // Returns a plain pointer without counting a reference, null for an interface it does not
    // know.
    Com::IUnknown *FindInterface(const Com::Guid &iid) override;
};
