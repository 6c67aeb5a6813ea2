// Sandrel's COM server as Pelmark meets it: libsandrel.so registered in a class registry of the
// test's own, created by CLSID or ProgID, its methods answering through a fake service.
#include "ComTestSupport.h"
#include "FakeHttpServer.h"

#include "platform/com/Creation.h"
#include "platform/com/RegistryFile.h"
#include "service-client/IMobileSDK.h"

#include <climits>
#include <dlfcn.h>
#include <fstream>

using namespace Com;

namespace {

const Guid IID_IDispatch = GuidLiteral("{00020400-0000-0000-C000-000000000046}");

// The library loaded by the test itself, for its exports.
class SandrelLibrary
{
public:
    // RTLD_NOW resolves all symbols at load, so a missing one shows as a null Handle here and not
    // as a crash in a later call.
    SandrelLibrary()
        : Handle(dlopen(SANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~SandrelLibrary()
    {
        if (Handle)
            dlclose(Handle);
    }
    template <class Function>
    Function Export(const char *name) const
    {
        // Null when the library did not load or lacks the name. The wrappers below call the result
        // unchecked, so SetUp asserts Handle before it uses them.
        return Handle ? reinterpret_cast<Function>(dlsym(Handle, name)) : nullptr;
    }
    HRESULT Register() const { return Export<DllRegisterServerFunction>("DllRegisterServer")(); }
    HRESULT Unregister() const { return Export<DllUnregisterServerFunction>("DllUnregisterServer")(); }
    HRESULT CanUnloadNow() const { return Export<DllCanUnloadNowFunction>("DllCanUnloadNow")(); }
    Ptr<IClassFactory> ClassObject() const
    {
        Ptr<IClassFactory> factory;
        Export<DllGetClassObjectFunction>("DllGetClassObject")(Sandrel::CLSID_MobileSDK, IClassFactory::Iid,
                                                               factory.ReceiveVoid());
        return factory;
    }

    void *Handle;
};

std::string WriteFile(const std::string &path, std::size_t size)
{
    // The stream is a temporary, flushed and closed at the end of this statement, so the file has
    // its full size on disk before the path reaches the SDK.
    std::ofstream(path, std::ios::binary) << std::string(size, 'M');
    return path;
}

BStr Utf16(const std::string &ascii)
{
    // Widens byte by byte, which holds for ASCII only, so the temporary folder's path has to be
    // ASCII.
    return BStr(std::u16string(ascii.begin(), ascii.end()));
}

} // namespace

// Registers the library and creates the object through COM for each test, so a test starts with a
// fresh object already pointed at its own fake service.
class MobileSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Library.Handle, nullptr) << dlerror();
        ASSERT_EQ(Library.Register(), S_OK);
        ASSERT_EQ(CoCreateInstance(Sandrel::CLSID_MobileSDK, nullptr, IMobileSDK::Iid, Sdk.ReceiveVoid()), S_OK);
        std::int32_t result = -1;
        Sdk->SetIP(u"127.0.0.1", Service.Port(), &result);
        ASSERT_EQ(result, 0);
    }

    std::string LastBody() const
    {
        const auto request = Service.LastRequest();
        return request ? request->Body : std::string("<nothing sent>");
    }

    TemporaryRegistry Registry;
    // Members are destroyed in reverse order: Sdk is released while this handle still keeps the
    // code behind it loaded.
    SandrelLibrary Library;
    CFakeHttpServer Service;
    Ptr<IMobileSDK> Sdk;
    // Price, ClientSeq and Result start at values no reply here produces, so a test can tell an
    // output left alone from one that was written.
    BStr Price = u"unchanged";
    std::int32_t ClientSeq = 77;
    std::int32_t Result = 12345;
};

TEST_F(MobileSdkTest, RegistrationWritesTheClassUnderTheLibrarysAbsolutePath)
{
    RegistryFile registry(Registry.File);
    ASSERT_EQ(registry.Load(), S_OK);
    char library[PATH_MAX];
    // The registered path is absolute with links resolved, so the build's spelling of it is
    // resolved the same way before comparing.
    ASSERT_NE(realpath(SANDREL_LIBRARY, library), nullptr);
    const std::string key = "CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}";
    EXPECT_EQ(registry.Value(key), "MobileSDK Class");
    EXPECT_EQ(registry.Value(key + "\\InprocServer32"), std::string(library));
    EXPECT_EQ(registry.Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.Value(key + "\\ProgID"), "Sandrel.MobileSDK.1");
    EXPECT_EQ(registry.Value(key + "\\TypeLib"), "{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}");
    EXPECT_EQ(registry.Value("Sandrel.MobileSDK\\CurVer"), "Sandrel.MobileSDK.1");

    ASSERT_EQ(Library.Unregister(), S_OK);
    ASSERT_EQ(registry.Load(), S_OK);
    EXPECT_FALSE(registry.KeyExists(key));
    EXPECT_FALSE(registry.KeyExists("Sandrel.MobileSDK.1"));
    EXPECT_FALSE(registry.KeyExists("Sandrel.MobileSDK"));
    void *object = nullptr;
    // The fixture's Sdk is still alive and the library loaded, yet creation fails, since it finds
    // the class through the registry.
    EXPECT_EQ(CoCreateInstance(Sandrel::CLSID_MobileSDK, nullptr, IMobileSDK::Iid, &object), REGDB_E_CLASSNOTREG);
}

TEST_F(MobileSdkTest, CreatedByEitherProgId)
{
    for (const char *progId : {"Sandrel.MobileSDK", "Sandrel.MobileSDK.1"}) {
        Guid clsid;
        ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        Ptr<IMobileSDK> sdk;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, IMobileSDK::Iid, sdk.ReceiveVoid()), S_OK);
        BStr version;
        EXPECT_EQ(sdk->GetVersion(&version), S_OK);
        EXPECT_EQ(version, BStr(u"1.2.0.0"));
    }
}

TEST_F(MobileSdkTest, OffersOnlyIUnknownIMobileSdkAndItsRequestState)
{
    EXPECT_TRUE(Sdk.As<IUnknown>());
    EXPECT_TRUE(Sdk.As<IMobileSDKRequest>());
    // One object behind both interfaces.
    EXPECT_EQ(Sdk.As<IMobileSDKRequest>().As<IUnknown>().Get(), Sdk.As<IUnknown>().Get());
    // Starts non-null, since a refused QueryInterface has to clear the pointer as well as return
    // an error.
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(Sdk->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The lower-case spelling finds SendSMS, so the lookup ignores case.
    EXPECT_EQ(Sandrel::MobileSdkDispId("sendsms"), 12);
    EXPECT_EQ(Sandrel::MobileSdkDispId("SetIP"), 20);
}

TEST_F(MobileSdkTest, ClassObjectFollowsTheRulesOfAggregation)
{
    Ptr<IClassFactory> factory = Library.ClassObject();
    ASSERT_TRUE(factory);
    auto *outer = new AggregatingOuter;
    void *object = reinterpret_cast<void *>(1);
    // An aggregated object may be asked only for IUnknown at creation, because the outer object
    // needs the inner's own IUnknown to control its lifetime. Asking for IMobileSDK with an outer
    // is therefore refused and the pointer cleared.
    EXPECT_EQ(factory->CreateInstance(outer, IMobileSDK::Iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IMobileSDK::Iid, nullptr), E_POINTER);
    ASSERT_EQ(factory->CreateInstance(outer, IUnknown::Iid, outer->Inner.ReceiveVoid()), S_OK);

    Ptr<IMobileSDK> inner;
    ASSERT_EQ(outer->QueryInterface(IMobileSDK::Iid, inner.ReceiveVoid()), S_OK);
    BStr version;
    inner->GetVersion(&version);
    EXPECT_EQ(version, BStr(u"1.2.0.0"));
    // An interface got through the outer object counts its references on the outer, so it is given
    // back before the test lets go of the outer.
    inner.Reset();
    outer->Release();
}

TEST_F(MobileSdkTest, OtherClassesAreNotAvailable)
{
    const auto getClassObject = Library.Export<DllGetClassObjectFunction>("DllGetClassObject");
    void *object = reinterpret_cast<void *>(1);
    // An interface id serves as the unknown class id: it is a valid GUID that names no class of
    // this library.
    EXPECT_EQ(getClassObject(IMobileSDK::Iid, IClassFactory::Iid, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(Sandrel::CLSID_MobileSDK, IClassFactory::Iid, nullptr), E_POINTER);
}

TEST_F(MobileSdkTest, CanUnloadOnlyWhenNoObjectOrLockIsLeft)
{
    EXPECT_EQ(Library.CanUnloadNow(), S_FALSE);
    Sdk.Reset();
    EXPECT_EQ(Library.CanUnloadNow(), S_OK);

    Ptr<IClassFactory> factory = Library.ClassObject();
    EXPECT_EQ(Library.CanUnloadNow(), S_FALSE);
    // The lock belongs to the server, not to the factory: both pointers to the factory go, and the
    // answer is still S_FALSE.
    factory->LockServer(true);
    Ptr<IClassFactory> lockedOnly = factory;
    factory.Reset();
    lockedOnly.Reset();
    EXPECT_EQ(Library.CanUnloadNow(), S_FALSE);
    // A new class object undoes the lock taken through the old one. The temporary is released at
    // the end of the statement, so the next query sees neither object nor lock.
    Library.ClassObject()->LockServer(false);
    EXPECT_EQ(Library.CanUnloadNow(), S_OK);
}

TEST_F(MobileSdkTest, SettingsRefusedAreMinus101)
{
    std::int32_t result = 1;
    Sdk->SetIP(u"", 80, &result);
    EXPECT_EQ(result, -101);
    Sdk->SetIP(u"127.0.0.1", 80, &result);
    EXPECT_EQ(result, 0);
    Sdk->SetProxy(u"", 8080, u" ", u" ", &result);
    EXPECT_EQ(result, -101);
}

TEST_F(MobileSdkTest, AFaxFileThatCannotBeOpenedLeavesPriceAndClientSeq)
{
    const BStr missing = Utf16(Registry.Folder + "/missing.tif");
    // The null serial number would give -103 by itself; -115 shows that the file is opened before
    // the account is checked. The HRESULT stays S_OK, as the refusal is reported through Result.
    EXPECT_EQ(Sdk->SendFax(BStr(), u"pw", missing, u"", u"", u"", u"", u"", u"13800000000", u"", 0, &Price,
                           &ClientSeq, &Result),
              S_OK);
    EXPECT_EQ(Result, -115);
    EXPECT_EQ(Price, BStr(u"unchanged"));
    EXPECT_EQ(ClientSeq, 77);
    EXPECT_EQ(Service.RequestCount(), 0u);

    // A folder opens on this system but is no document.
    Sdk->SendFax(u"SN1", u"pw", Utf16(Registry.Folder), u"", u"", u"", u"", u"", u"13800000000", u"", 0, &Price,
                 &ClientSeq, &Result);
    EXPECT_EQ(Result, -115);
    EXPECT_EQ(Service.RequestCount(), 0u);
}

TEST_F(MobileSdkTest, MmsPackagesUpTo51200BytesGoOn)
{
    // One byte above the limit is refused before anything is sent; the RequestCount of 1 at the
    // end counts only the second call.
    const BStr tooLarge = Utf16(WriteFile(Registry.Folder + "/large.mms", 51201));
    Sdk->SendMMS(u"SN1", u"pw", tooLarge, u"", u"13800000000", u"", u"title", u"3", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, -116);
    EXPECT_EQ(Price, BStr(u"unchanged"));
    EXPECT_EQ(ClientSeq, 77);

    Service.Script("<Result>0</Result><Reserve>0.3</Reserve>");
    const BStr limit = Utf16(WriteFile(Registry.Folder + "/limit.mms", 51200));
    Sdk->SendMMS(u"SN1", u"pw", limit, u"", u"13800000000", u"", u"title", u"3", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, 0);
    EXPECT_EQ(Price, BStr(u"0.3"));
    EXPECT_NE(ClientSeq, 77);
    EXPECT_EQ(Service.RequestCount(), 1u);
}

TEST_F(MobileSdkTest, FaxCarriesItsExtensionPaddedToFiveCharacters)
{
    const BStr document = Utf16(WriteFile(Registry.Folder + "/report.tif", 10));
    Sdk->SendFax(u"SN1", u"pw", document, u"me", u"you", u"t", u"body", u"", u"13800000000", u"", 0, &Price,
                 &ClientSeq, &Result);
    EXPECT_EQ(Result, 0);
    // The three letters of tif are filled with two spaces to five, and the text follows without a
    // separator, so the field can be split only by position.
    EXPECT_NE(LastBody().find("Content=tif  body\r\n"), std::string::npos) << LastBody();

    // A longer extension is cut to the five characters the field holds.
    const BStr scan = Utf16(WriteFile(Registry.Folder + "/scan.abcdefg", 10));
    Sdk->SendFax(u"SN1", u"pw", scan, u"me", u"you", u"t", u"body", u"", u"13800000000", u"", 0, &Price,
                 &ClientSeq, &Result);
    EXPECT_NE(LastBody().find("Content=abcdebody\r\n"), std::string::npos) << LastBody();
}

TEST_F(MobileSdkTest, VoiceSendsTheSoundFileWithItsFormatAndText)
{
    const BStr sound = Utf16(WriteFile(Registry.Folder + "/greeting.wav", 100));
    Sdk->SendVoice(u"SN1", u"pw", sound, u"", u"13800000000", u"", u"hello", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, 0);
    // Reserve is put together from 1 for a sound file, the extension padded to five characters,
    // and the text.
    EXPECT_NE(LastBody().find("Reserve=1wav  hello\r\n"), std::string::npos) << LastBody();

    Sdk->SendContentVoice(u"SN1", u"pw", u"", u"13800000000", u"", u"spoken", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, 0);
    // Text to be spoken has no sound file, so Reserve is a bare 0 and the text is not part of it.
    EXPECT_NE(LastBody().find("Reserve=0\r\n"), std::string::npos) << LastBody();
}

TEST_F(MobileSdkTest, TextsCrossAsGbkAndResultsComeBack)
{
    Service.Script("<Result>0</Result><Reserve>0.1</Reserve>");
    Sdk->SendSMS(u"SN1", u"pw", u"中文", u"", u"13800000000", u"", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, 0);
    EXPECT_EQ(Price, BStr(u"0.1"));
    // GBK takes two bytes for each of the two characters, D6 D0 and CE C4; UTF-8 would send six
    // bytes.
    EXPECT_NE(LastBody().find("\xD6\xD0\xCE\xC4"), std::string::npos);
    // SeqNum is day, hour, minute, second and a two-digit counter, so even on the first of a month
    // it exceeds 100000000. From day 22 on it passes 2147483647 and is negative in the signed
    // output, hence the cast.
    EXPECT_GT(static_cast<std::uint32_t>(ClientSeq), 100000000u);

    BStr text;
    Sdk->GetErrorDesc(30, &text);
    EXPECT_EQ(text, BStr(u"卡不存在"));
}

TEST_F(MobileSdkTest, AbsentTextsAndMissingRepliesGiveTheirSpecialValues)
{
    double balance = 1;
    Sdk->QueryBalance(BStr(), u"pw", &balance);
    EXPECT_EQ(balance, -103.0);

    Service.SetDefault(HttpResponse{500, "", {}});
    BStr code = u"unchanged";
    Sdk->GetServiceCode(u"SN1", u"pw", u"01", &code);
    // Null and not empty: the old text is replaced, and a missing reply differs from a code that
    // is an empty text.
    EXPECT_TRUE(code.IsNull());

    BStr list = u"unchanged";
    std::int32_t count = -1;
    Sdk->RecvMO(u"SN1", u"pw", &list, &count, &Result);
    EXPECT_TRUE(list.IsNull());
    EXPECT_EQ(Result, -100);
}

// The codes stay as they are; a caller that got -100 asks whether the request may have gone.
TEST_F(MobileSdkTest, ARequestThatFoundNoServerIsToldAsNeverSent)
{
    const Ptr<IMobileSDKRequest> request = Sdk.As<IMobileSDKRequest>();
    ASSERT_TRUE(request);
    std::int32_t notSent = -1;
    // The server reads the request and then closes without a reply, so the client cannot rule out
    // that it was processed: notSent is 0, though Result is the same -100 as for the refused
    // connection below.
    Service.Script(HttpResponse{200, "<Result>0</Result>", {}, HttpHangup::Close});
    Sdk->SendSMS(u"SN1", u"pw", u"x", u"", u"13800000001", u"", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, -100);
    EXPECT_EQ(request->LastRequestNotSent(&notSent), S_OK);
    EXPECT_EQ(notSent, 0);
    Sdk->SetIP(u"127.0.0.1", 1, &Result); // nothing listens on port 1
    Sdk->SendSMS(u"SN1", u"pw", u"x", u"", u"13800000001", u"", 0, &Price, &ClientSeq, &Result);
    EXPECT_EQ(Result, -100);
    EXPECT_EQ(request->LastRequestNotSent(&notSent), S_OK);
    // A refused connection carried no byte of the request, so a repeat cannot send the message
    // twice.
    EXPECT_EQ(notSent, 1);
    EXPECT_EQ(request->LastRequestNotSent(nullptr), E_POINTER);
}

TEST_F(MobileSdkTest, ReceptionListsComeBackAsText)
{
    // The reply has no additional codes and no time; the list still carries those elements, empty,
    // and SMSContent comes out as Content.
    Service.Script("<Result>0</Result><Count>1</Count><loop><Sender>13900000000</Sender>"
                   "<SMSContent>hi</SMSContent></loop><HaveNext>0</HaveNext>");
    BStr list;
    std::int32_t count = -1;
    Sdk->RecvMO(u"SN1", u"pw", &list, &count, &Result);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Result, 0);
    EXPECT_EQ(list, BStr(u"<loops><loop><Sender>13900000000</Sender><SenderAddiCode></SenderAddiCode>"
                         u"<RecvAddiCode></RecvAddiCode><Content>hi</Content><Time></Time></loop></loops>"));
}
