#pragma once
// Sandrel's class MobileSDK and its interface IMobileSDK, as callers see them. Every method
// returns S_OK (E_POINTER only for a missing out-parameter); its outcome is in the last
// out-parameter `pVal`: the service's result code, a local code from -100 to -117, a balance
// or a text. A null BStr argument is an absent text (-103 for SerialID, -113 for Pwd ...); an
// empty one is sent empty. Out texts are null when there is none. ClientSeq's 32 bits hold an
// unsigned number.

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Sandrel {

inline constexpr Com::Guid CLSID_MobileSDK = Com::GuidLiteral("{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}");
inline constexpr Com::Guid LIBID_SANDRELLib = Com::GuidLiteral("{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}");
inline constexpr std::string_view ProgIdVersioned = "Sandrel.MobileSDK.1";
inline constexpr std::string_view ProgIdVersionIndependent = "Sandrel.MobileSDK";

} // namespace Sandrel

class IMobileSDK : public Com::IUnknown
{
public:
    static constexpr Com::Guid Iid = Com::GuidLiteral("{D83A1C57-92E4-4F6B-B1D0-5E7C2A9384F1}");

    using BSTR = const Com::BStr &;
    using HRESULT = Com::HRESULT;
    using LONG = std::int32_t;
    using INT = std::int32_t;

    // pVal: the balance, or a local code (-100 when no balance came back).
    virtual HRESULT QueryBalance(BSTR SerialID, BSTR Pwd, double *pVal) = 0;
    virtual HRESULT ChargeBalance(BSTR SerialID, BSTR Pwd, BSTR CardCode, BSTR CardPwd, LONG *pVal) = 0;
    virtual HRESULT ModifyPassword(BSTR SerialID, BSTR Pwd, BSTR SerialNewPwd, LONG *pVal) = 0;
    virtual HRESULT GetServiceCode(BSTR SerialID, BSTR Pwd, BSTR BSType, Com::BStr *pVal) = 0;
    virtual HRESULT SendPush(BSTR SerialID, BSTR Pwd, BSTR WapURL, BSTR Content, BSTR SchTime, BSTR Mobile,
                             BSTR AddiSerial, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) = 0;
    virtual HRESULT SetProxy(BSTR IP, LONG Port, BSTR UserName, BSTR Pwd, LONG *pVal) = 0;
    virtual HRESULT GetErrorDesc(INT index, Com::BStr *pVal) = 0;
    virtual HRESULT GetVersion(Com::BStr *ver) = 0;
    virtual HRESULT RecvStatusReport(BSTR SerialID, BSTR Pwd, Com::BStr *Report, INT *ReportCount, LONG *pVal) = 0;
    virtual HRESULT SendSMS(BSTR SerialID, BSTR Pwd, BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                            INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) = 0;
    virtual HRESULT RecvMO(BSTR SerialID, BSTR Pwd, Com::BStr *MO, INT *MOCount, LONG *pVal) = 0;
    virtual HRESULT MOTransfer(BSTR SerialID, BSTR Pwd, BSTR Mobile, LONG *pVal) = 0;
    virtual HRESULT CancelMOTransfer(BSTR SerialID, BSTR Pwd, LONG *pVal) = 0;
    // A sound file with a message text of at most 80 GBK bytes.
    virtual HRESULT SendVoice(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                              BSTR Content, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq, LONG *pVal) = 0;
    virtual HRESULT SendFax(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SendMan, BSTR RecvMan, BSTR Title,
                            BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial, INT IsSameBlock,
                            Com::BStr *Price, LONG *ClientSeq, LONG *pVal) = 0;
    virtual HRESULT SendMMS(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                            BSTR Title, BSTR Reserve, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq,
                            LONG *pVal) = 0;
    // A text of at most 300 GBK bytes, spoken by the service.
    virtual HRESULT SendContentVoice(BSTR SerialID, BSTR Pwd, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                                     BSTR Content, INT IsSameBlock, Com::BStr *Price, LONG *ClientSeq,
                                     LONG *pVal) = 0;
    virtual HRESULT SetIP(BSTR IP, LONG Port, LONG *pVal) = 0;

protected:
    ~IMobileSDK() = default;
};

// A second interface of the MobileSDK object, asked for through QueryInterface: what became of
// the calling thread's last request to the service. IMobileSDK's result codes stay as they are;
// a caller that gets -100 (no reply) learns here whether the request may have reached the service.
class IMobileSDKRequest : public Com::IUnknown
{
public:
    static constexpr Com::Guid Iid = Com::GuidLiteral("{8AB8138E-20FE-4FF1-904B-5F87FC4751AD}");

    // pVal: 1 when the calling thread's last request surely never reached the service (no
    // connection could be made: refused, or no such host or proxy); 0 when it went or may have.
    virtual Com::HRESULT LastRequestNotSent(std::int32_t *pVal) = 0;

protected:
    ~IMobileSDKRequest() = default;
};

namespace Sandrel {

// The dispatch identifiers of IMobileSDK's methods, for callers that bind by name.
inline constexpr std::array<std::pair<std::string_view, int>, 18> MobileSdkDispIds{{
    {"QueryBalance", 3}, {"ChargeBalance", 4}, {"ModifyPassword", 5}, {"GetServiceCode", 6},
    {"SendPush", 7}, {"SetProxy", 8}, {"GetErrorDesc", 9}, {"GetVersion", 10},
    {"RecvStatusReport", 11}, {"SendSMS", 12}, {"RecvMO", 13}, {"MOTransfer", 14},
    {"CancelMOTransfer", 15}, {"SendVoice", 16}, {"SendFax", 17}, {"SendMMS", 18},
    {"SendContentVoice", 19}, {"SetIP", 20},
}};

// The DISPID of a method name (names compare without letter case, as GetIDsOfNames does).
constexpr std::optional<int> MobileSdkDispId(std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto &[method, id] : MobileSdkDispIds) {
        if (method.size() == name.size()
            && std::equal(method.begin(), method.end(), name.begin(),
                          [&](char a, char b) { return lower(a) == lower(b); }))
            return id;
    }
    return std::nullopt;
}

} // namespace Sandrel
