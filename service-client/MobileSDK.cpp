/*
 * Carries COM calls over to SdkClient and brings its answers back. Text arguments pass through
 * CAnsiText into GBK, the command runs, and result texts return through ComText. Answer delivers a
 * single value, ListBody a list with its count, SendBody a price and a sequence number; FileBody
 * reads an attachment first and then goes on through SendBody. A command's outcome travels in an
 * out-parameter, so the HRESULT is S_OK even when the service refused or a file could not be read.
 */
#include "service-client/MobileSDK.h"

#include "service-client/SandrelGbk.h"
#include "service-client/SdkClient.h"
#include "service-client/SdkErrorText.h"
#include "service-client/SdkResultCodes.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Com::BStr;
using Com::E_POINTER;
using Com::S_OK;

namespace {

// An argument converted to GBK for the duration of the call; a null BStr stays absent.
class CAnsiText
{
public:
    // The converted bytes belong to this object. As a temporary in an argument list it lives until
    // the whole call has returned, so the callee can use the text throughout.
    explicit CAnsiText(const BStr &text)
    {
        if (!text.IsNull())
            Text = SandrelGbk::FromUtf16(text.Text());
    }
    // Keeps null and empty apart: a null BStr becomes nullopt, an empty one a present text of
    // length 0.
    operator SdkText() const { return Text ? SdkText(*Text) : std::nullopt; }
    // Here null and empty look alike. The view points into this object and must be used up before
    // the object is destroyed.
    std::string_view View() const { return Text ? std::string_view(*Text) : std::string_view(); }

private:
    std::optional<std::string> Text;
};

// A GBK result as a new COM string; absent gives the null string.
BStr ComText(const std::optional<std::string> &text)
{
    return text ? BStr(SandrelGbk::ToUtf16(*text)) : BStr();
}

// 1048576 is 1024 * 1024 and 51200 is 50 * 1024. A file of exactly the limit is still accepted.
constexpr std::size_t FaxFileLimit = 1048576;
constexpr std::size_t MmsFileLimit = 51200;
// The program's own recordings (45 s of 11025 Hz 8-bit mono) stay well below this.
constexpr std::size_t VoiceFileLimit = 1048576;
constexpr std::size_t ExtensionWidth = 5;

// The file of SendFax, SendMMS and SendVoice read whole: 0, -115 when it cannot be opened or
// read, -116 when it is longer than the limit.
int ReadAttachment(const BStr &fileName, std::size_t limit, std::vector<std::uint8_t> &bytes)
{
    // Gives a writer that has just closed the file a moment to let go of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (fileName.IsNull() || fileName.Text().empty())
        return SdkResult::FileNotOpened;
    // File names are UTF-8 on this system, not GBK.
    const std::filesystem::path path{std::u16string(fileName.Text())};
    // Not blocking on a FIFO; only a regular file counts as opened.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return SdkResult::FileNotOpened;
    struct stat info;
    // Type and size are taken from the open descriptor, not from the path, so they belong to the
    // very file that is read below. A directory can be opened read-only without an error and is
    // turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return SdkResult::FileNotOpened;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory. With the MMS
    // limit, 51200 bytes pass and 51201 give -116.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        close(fd);
        return SdkResult::FileTooLarge;
    }
    // Fixes the amount to read at the size just checked: a file that grows in the meantime cannot
    // exceed the limit, and its added bytes are left out.
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may deliver less than asked. For a file of 5000 bytes whose first read gives 4096,
    // the next asks for 904 at offset 4096.
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before any byte was read, so nothing is lost and the same read is
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            close(fd);
            return SdkResult::FileNotOpened;
        }
        // The file became shorter after fstat. Without this break done would stop growing and the
        // loop would not end.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    // Cuts off the zero bytes that the first resize left behind the last byte read; it changes
    // nothing when the file was read to its expected size.
    bytes.resize(done);
    return 0;
}

// The document type field: the text after the last '.' of the file name (all of it without a
// '.'), cut to 5 bytes and padded with spaces to 5.
std::string ExtensionField(std::string_view fileName)
{
    // voice.wav gives wav and two spaces, notes.config gives confi. An empty name, or one that
    // ends in a dot, gives five spaces.
    const auto dot = fileName.rfind('.');
    std::string extension(dot == std::string_view::npos ? fileName : fileName.substr(dot + 1));
    extension.resize(ExtensionWidth, ' ');
    return extension;
}

// Runs one send command with a fresh price buffer; Price gets the price text, ClientSeq keeps
// the caller's value unless the service replied.
template <class Command>
Com::HRESULT SendBody(BStr *Price, std::int32_t *ClientSeq, std::int32_t *pVal, Command command)
{
    // Checked before the command runs, so nothing is sent when there is no place for the answer.
    if (!Price || !ClientSeq || !pVal)
        return E_POINTER;
    std::string price;
    // The casts keep all 32 bits: -1 from the caller is 4294967295 for the command and turns back
    // into -1 afterwards. The command works on this copy, which is written back once it has
    // returned.
    auto clientSeq = static_cast<std::uint32_t>(*ClientSeq);
    *pVal = command(price, clientSeq);
    *ClientSeq = static_cast<std::int32_t>(clientSeq);
    *Price = BStr(SandrelGbk::ToUtf16(price));
    return S_OK;
}

// The file body: the file is read before any check of the command; when it cannot be read,
// Price and ClientSeq are left as they were.
template <class Command>
Com::HRESULT FileBody(const BStr &fileName, std::size_t limit, BStr *Price, std::int32_t *ClientSeq,
                      std::int32_t *pVal, Command command)
{
    // Tested here as well as in SendBody, because a failed read writes pVal without ever getting
    // there.
    if (!Price || !ClientSeq || !pVal)
        return E_POINTER;
    std::vector<std::uint8_t> bytes;
    if (const int failure = ReadAttachment(fileName, limit, bytes)) {
        *pVal = failure;
        return S_OK;
    }
    // Adapts a command that takes a file to the two arguments SendBody supplies. The span only
    // points into bytes, which lives until SendBody has returned, so a command must not keep it
    // for later.
    return SendBody(Price, ClientSeq, pVal, [&](std::string &price, std::uint32_t &clientSeq) {
        return command(std::span<const std::uint8_t>(bytes), price, clientSeq);
    });
}

// The list body of the two reception commands.
template <class Command>
Com::HRESULT ListBody(BStr *list, std::int32_t *count, std::int32_t *pVal, Command command)
{
    // The command writes the count and the result code straight into the caller's variables
    // through references, so both must exist before it runs.
    if (!list || !count || !pVal)
        return E_POINTER;
    *list = ComText(command(*count, *pVal));
    return S_OK;
}

// Value is converted by the assignment to whatever pVal points to, so one template serves
// balances, codes and texts.
template <class Result, class Value>
Com::HRESULT Answer(Result *pVal, Value value)
{
    if (!pVal)
        return E_POINTER;
    *pVal = value;
    return S_OK;
}

std::int32_t SettingResult(bool accepted)
{
    return accepted ? 0 : SdkResult::RejectedSetting;
}

} // namespace

MobileSDKObject::MobileSDKObject(Com::ModuleCount &module, Com::IUnknown *outer)
    : Com::ObjectBase(module, outer)
{
}

// Each interface base brings its own IUnknown, so converting this directly would be ambiguous; the
// casts choose the part of the object whose method table fits the iid. Any iid other than these
// two gives null. A further interface needs its own branch here.
Com::IUnknown *MobileSDKObject::FindInterface(const Com::Guid &iid)
{
    if (iid == IMobileSDK::Iid)
        return static_cast<IMobileSDK *>(this);
    if (iid == IMobileSDKRequest::Iid)
        return static_cast<IMobileSDKRequest *>(this);
    return nullptr;
}

Com::HRESULT MobileSDKObject::LastRequestNotSent(std::int32_t *pVal)
{
    // Asks about the calling thread, so a client must call this on the thread that made the
    // request and before that thread makes another.
    return Answer(pVal, std::int32_t(CSdkClient::LastRequestNeverSent() ? 1 : 0));
}

Com::HRESULT MobileSDKObject::QueryInterface(const Com::Guid &iid, void **object)
{
    // This method, AddRef and Release all go to the controlling object, so a client meets one
    // identity and one reference count whichever interface pointer it holds.
    return Controlling()->QueryInterface(iid, object);
}

std::uint32_t MobileSDKObject::AddRef()
{
    return Controlling()->AddRef();
}

std::uint32_t MobileSDKObject::Release()
{
    return Controlling()->Release();
}

Com::HRESULT MobileSDKObject::QueryBalance(BSTR SerialID, BSTR Pwd, double *pVal)
{
    // The double carries either the balance or a negative local code such as -100, so a caller has
    // to test the value before using it as money.
    return Answer(pVal, SdkClient.QueryBalance(CAnsiText(SerialID), CAnsiText(Pwd)));
}

Com::HRESULT MobileSDKObject::ChargeBalance(BSTR SerialID, BSTR Pwd, BSTR CardCode, BSTR CardPwd, LONG *pVal)
{
    return Answer(pVal, SdkClient.ChargeBalance(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(CardCode),
                                                CAnsiText(CardPwd)));
}

Com::HRESULT MobileSDKObject::ModifyPassword(BSTR SerialID, BSTR Pwd, BSTR SerialNewPwd, LONG *pVal)
{
    return Answer(pVal, SdkClient.ModifyPassword(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(SerialNewPwd)));
}

Com::HRESULT MobileSDKObject::GetServiceCode(BSTR SerialID, BSTR Pwd, BSTR BSType, BStr *pVal)
{
    return Answer(pVal,
                  ComText(SdkClient.GetServiceCode(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(BSType))));
}

Com::HRESULT MobileSDKObject::SendPush(BSTR SerialID, BSTR Pwd, BSTR WapURL, BSTR Content, BSTR SchTime,
                                       BSTR Mobile, BSTR AddiSerial, INT IsSameBlock, BStr *Price,
                                       LONG *ClientSeq, LONG *pVal)
{
    // The texts are converted inside the lambda, hence only after SendBody has checked the
    // out-parameters. Capturing by reference works because SendBody runs the command before it
    // returns.
    return SendBody(Price, ClientSeq, pVal, [&](std::string &price, std::uint32_t &clientSeq) {
        return SdkClient.SendPush(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(WapURL), CAnsiText(Content),
                                  CAnsiText(SchTime), CAnsiText(Mobile), CAnsiText(AddiSerial), IsSameBlock,
                                  price, clientSeq);
    });
}

Com::HRESULT MobileSDKObject::SetProxy(BSTR IP, LONG Port, BSTR UserName, BSTR Pwd, LONG *pVal)
{
    // Starts as refused: an exception leaves it false and is answered with RejectedSetting instead
    // of passing through the COM call into the client.
    bool accepted = false;
    try {
        accepted = SdkClient.SetProxy(CAnsiText(IP), Port, CAnsiText(UserName), CAnsiText(Pwd));
    } catch (const std::exception &) {
        // An error while opening the proxy session is a refused setting.
    }
    return Answer(pVal, SettingResult(accepted));
}

Com::HRESULT MobileSDKObject::GetErrorDesc(INT index, BStr *pVal)
{
    // The leading :: reaches the free function; without it the name would find this method.
    return Answer(pVal, ComText(::GetErrorDesc(index)));
}

Com::HRESULT MobileSDKObject::GetVersion(BStr *ver)
{
    return Answer(ver, BStr(u"1.2.0.0"));
}

Com::HRESULT MobileSDKObject::RecvStatusReport(BSTR SerialID, BSTR Pwd, BStr *Report, INT *ReportCount,
                                               LONG *pVal)
{
    // The lambda's references are bound to *ReportCount and *pVal, while its return value becomes
    // the report text, null when there is none.
    return ListBody(Report, ReportCount, pVal, [&](int &count, int &result) {
        return SdkClient.RecvStatusReport(CAnsiText(SerialID), CAnsiText(Pwd), count, result);
    });
}

Com::HRESULT MobileSDKObject::SendSMS(BSTR SerialID, BSTR Pwd, BSTR Content, BSTR SchTime, BSTR Mobile,
                                      BSTR AddiSerial, INT IsSameBlock, BStr *Price, LONG *ClientSeq, LONG *pVal)
{
    return SendBody(Price, ClientSeq, pVal, [&](std::string &price, std::uint32_t &clientSeq) {
        return SdkClient.SendSMS(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(Content), CAnsiText(SchTime),
                                 CAnsiText(Mobile), CAnsiText(AddiSerial), IsSameBlock, price, clientSeq);
    });
}

Com::HRESULT MobileSDKObject::RecvMO(BSTR SerialID, BSTR Pwd, BStr *MO, INT *MOCount, LONG *pVal)
{
    return ListBody(MO, MOCount, pVal, [&](int &count, int &result) {
        return SdkClient.RecvMO(CAnsiText(SerialID), CAnsiText(Pwd), count, result);
    });
}

Com::HRESULT MobileSDKObject::MOTransfer(BSTR SerialID, BSTR Pwd, BSTR Mobile, LONG *pVal)
{
    return Answer(pVal, SdkClient.MOTransfer(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(Mobile)));
}

Com::HRESULT MobileSDKObject::CancelMOTransfer(BSTR SerialID, BSTR Pwd, LONG *pVal)
{
    return Answer(pVal, SdkClient.CancelMOTransfer(CAnsiText(SerialID), CAnsiText(Pwd)));
}

Com::HRESULT MobileSDKObject::SendVoice(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile,
                                        BSTR AddiSerial, BSTR Content, INT IsSameBlock, BStr *Price,
                                        LONG *ClientSeq, LONG *pVal)
{
    // Must be computed into a local string: the converted name is gone at the end of this
    // statement, while the lambda below still needs the field. The file itself is opened by the
    // unconverted name.
    const std::string format = ExtensionField(CAnsiText(FileName).View());
    return FileBody(FileName, VoiceFileLimit, Price, ClientSeq, pVal,
                    [&](std::span<const std::uint8_t> sound, std::string &price, std::uint32_t &clientSeq) {
                        return SdkClient.SendVoice(CAnsiText(SerialID), CAnsiText(Pwd), sound, CAnsiText(SchTime),
                                                   CAnsiText(Mobile), CAnsiText(AddiSerial), CAnsiText(Content),
                                                   SdkText(format), IsSameBlock, price, clientSeq);
                    });
}

Com::HRESULT MobileSDKObject::SendFax(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SendMan, BSTR RecvMan,
                                      BSTR Title, BSTR Content, BSTR SchTime, BSTR Mobile, BSTR AddiSerial,
                                      INT IsSameBlock, BStr *Price, LONG *ClientSeq, LONG *pVal)
{
    // A null FileName gives five spaces here, but they are not sent, since FileBody then stops
    // with -115.
    const std::string extension = ExtensionField(CAnsiText(FileName).View());
    return FileBody(FileName, FaxFileLimit, Price, ClientSeq, pVal,
                    [&](std::span<const std::uint8_t> document, std::string &price, std::uint32_t &clientSeq) {
                        return SdkClient.SendFax(CAnsiText(SerialID), CAnsiText(Pwd), document, CAnsiText(SendMan),
                                                 CAnsiText(RecvMan), CAnsiText(Title), CAnsiText(Content),
                                                 CAnsiText(SchTime), CAnsiText(Mobile), CAnsiText(AddiSerial),
                                                 SdkText(extension), IsSameBlock, price, clientSeq);
                    });
}

Com::HRESULT MobileSDKObject::SendMMS(BSTR SerialID, BSTR Pwd, BSTR FileName, BSTR SchTime, BSTR Mobile,
                                      BSTR AddiSerial, BSTR Title, BSTR Reserve, INT IsSameBlock, BStr *Price,
                                      LONG *ClientSeq, LONG *pVal)
{
    // Unlike voice and fax, this command passes no extension field, and its limit is the small one
    // of 51200 bytes.
    return FileBody(FileName, MmsFileLimit, Price, ClientSeq, pVal,
                    [&](std::span<const std::uint8_t> package, std::string &price, std::uint32_t &clientSeq) {
                        return SdkClient.SendMMS(CAnsiText(SerialID), CAnsiText(Pwd), package, CAnsiText(SchTime),
                                                 CAnsiText(Mobile), CAnsiText(AddiSerial), CAnsiText(Title),
                                                 CAnsiText(Reserve), IsSameBlock, price, clientSeq);
                    });
}

Com::HRESULT MobileSDKObject::SendContentVoice(BSTR SerialID, BSTR Pwd, BSTR SchTime, BSTR Mobile,
                                               BSTR AddiSerial, BSTR Content, INT IsSameBlock, BStr *Price,
                                               LONG *ClientSeq, LONG *pVal)
{
    return SendBody(Price, ClientSeq, pVal, [&](std::string &price, std::uint32_t &clientSeq) {
        // Content comes third here although the COM method takes it after AddiSerial. The
        // arguments all have the same type, so the compiler would not notice a swap.
        return SdkClient.SendContentVoice(CAnsiText(SerialID), CAnsiText(Pwd), CAnsiText(Content),
                                          CAnsiText(SchTime), CAnsiText(Mobile), CAnsiText(AddiSerial),
                                          IsSameBlock, price, clientSeq);
    });
}

Com::HRESULT MobileSDKObject::SetIP(BSTR IP, LONG Port, LONG *pVal)
{
    // Acts on the shared SdkClient, so the setting is not confined to the object it was made
    // through.
    return Answer(pVal, SettingResult(SdkClient.SetIP(CAnsiText(IP), Port)));
}
