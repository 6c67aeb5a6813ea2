/*
 * Checks the class registry kept in a file, from the text form of a GUID through keys and values
 * up to registering a server and creating objects by CLSID. Tests that register or create first
 * make a TemporaryRegistry, whose environment variable leads the library to a file of the test's
 * own. They then open the same path with RegistryFile to read or alter what was written. Changes
 * made through a RegistryFile stay in memory until Save, so Save has to come before the next
 * reader.
 */
#include "ComTestSupport.h"

#include "platform/com/ClassRegistration.h"
#include "platform/com/Creation.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/ResultText.h"

#include <sys/stat.h>

using namespace Com;

namespace {

constexpr Guid TestClsid = GuidLiteral("{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}");
constexpr Guid TestLibid = GuidLiteral("{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}");

ServerRegistration TestServer(const std::string &module = "/opt/test/libserver.so")
{
    // In order: class, its name, ProgID with version, ProgID without, threading model, module,
    // then the type library's id, version and title. Tests vary only the module.
    return {TestClsid, "Test Class", "Test.Server.1", "Test.Server", "Apartment", module,
            TestLibid, "1.0", "Test 1.0 Type Library"};
}

} // namespace

TEST(Guid, ParsesOnlyTheRegistryForm)
{
    // Braces may be absent as a pair but not singly, and letter case is free. The fifth text has
    // the right length and four hyphens, but the last one has moved to the end; the sixth ends in
    // G, which is no hexadecimal digit.
    const struct
    {
        const char *Text;
        bool Valid;
    } cases[] = {
        {"{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}", true},
        {"{6b2e9f41-3c7a-4a26-9e08-a1f35c72d4b6}", true},
        {"6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6", true},
        {"{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6", false},
        {"{6B2E9F41-3C7A-4A26-9E08A1F35C72D4B6-}", false},
        {"{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4BG}", false},
        {"", false},
    };
    for (const auto &[text, valid] : cases) {
        SCOPED_TRACE(text);
        const auto parsed = Guid::Parse(text);
        EXPECT_EQ(parsed.has_value(), valid);
        // Skipped when nothing was parsed, as an empty optional must not be dereferenced.
        EXPECT_TRUE(!parsed || *parsed == TestClsid);
    }
}

TEST(Guid, FormatsUpperCaseInBraces)
{
    EXPECT_EQ(GuidLiteral("{d83a1c57-92e4-4f6b-b1d0-5e7c2a9384f1}").ToString(),
              "{D83A1C57-92E4-4F6B-B1D0-5E7C2A9384F1}");
    // An empty optional never equals a Guid, so a failed parse fails here too.
    EXPECT_EQ(Guid::Parse(TestLibid.ToString()), TestLibid);
}

TEST(RegistryFile, KeepsKeysAndValuesAcrossSaveAndLoad)
{
    TemporaryRegistry temporary;
    RegistryFile written(temporary.File);
    // The backslash separates key levels, and an empty name stands for the key's default value.
    ASSERT_TRUE(written.SetValue("Some.Class\\CLSID", "", "{X}"));
    ASSERT_TRUE(written.SetValue("Some.Class\\Server", "ThreadingModel", "Apartment"));
    // A key without values has to survive saving on its own.
    ASSERT_TRUE(written.CreateKey("Some.Class\\Programmable"));
    // TemporaryRegistry makes only the top folder, so success also needs config/pelmark to be
    // created.
    ASSERT_EQ(written.Save(), S_OK);

    struct stat info;
    ASSERT_EQ(stat(temporary.File.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second object, so that the answers come from the file and not from memory.
    RegistryFile read(temporary.File);
    ASSERT_EQ(read.Load(), S_OK);
    EXPECT_EQ(read.Value("some.class\\clsid"), "{X}");
    EXPECT_EQ(read.Value("Some.Class\\Server", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(read.KeyExists("Some.Class\\Programmable"));
    // This key was never set itself; it exists through the keys below it. A mere piece of its name
    // does not count.
    EXPECT_TRUE(read.KeyExists("Some.Class"));
    EXPECT_FALSE(read.KeyExists("Some.Cla"));
}

TEST(RegistryFile, DeleteTreeRemovesTheKeyAndWhatIsBelowItOnly)
{
    // Nothing is loaded or saved here, so the path need not exist.
    RegistryFile registry("/nonexistent/registry");
    registry.SetValue("A", "", "1");
    registry.SetValue("A\\B", "", "2");
    // In byte order '-' (0x2D) comes before '\' (0x5C), so A-B stands between A and A\B. Deletion
    // that stopped at the first key not below A would leave A\B, and one that compared the bare
    // prefix would take A-B and AB as well.
    registry.SetValue("A-B", "", "3");
    registry.SetValue("AB", "", "4");
    registry.DeleteTree("a");
    EXPECT_FALSE(registry.KeyExists("A"));
    EXPECT_FALSE(registry.KeyExists("A\\B"));
    EXPECT_EQ(registry.Value("A-B"), "3");
    EXPECT_EQ(registry.Value("AB"), "4");
}

TEST(RegistryFile, RefusesLineBreaksThatWouldForgeEntries)
{
    RegistryFile registry("/nonexistent/registry");
    // Written out as it is, the text after the line break would stand on a line of its own and
    // look like a key.
    EXPECT_FALSE(registry.SetValue("K", "", "x\n[CLSID\\{Y}\\InprocServer32]"));
    EXPECT_FALSE(registry.SetValue("K\r", "", "x"));
    EXPECT_FALSE(registry.SetValue("K", "a=b", "x"));
    // A refused call leaves no empty key behind either.
    EXPECT_FALSE(registry.KeyExists("K"));
}

TEST(RegistryFile, RefusesAFileOthersMayWrite)
{
    TemporaryRegistry temporary;
    RegistryFile registry(temporary.File);
    registry.SetValue("K", "", "v");
    ASSERT_EQ(registry.Save(), S_OK);
    // chmod sets the mode exactly, unaffected by the umask. The content stays valid, so the
    // refusal comes from the mode alone.
    chmod(temporary.File.c_str(), 0666);
    EXPECT_EQ(RegistryFile(temporary.File).Load(), REGDB_E_READREGDB);
}

TEST(ClassRegistration, WritesTheClassTheProgIdsAndTheTypeLibrary)
{
    TemporaryRegistry temporary;
    ASSERT_EQ(RegisterServer(TestServer()), S_OK);
    RegistryFile registry(temporary.File);
    ASSERT_EQ(registry.Load(), S_OK);
    const std::string key = "CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}";
    EXPECT_EQ(registry.Value(key), "Test Class");
    EXPECT_EQ(registry.Value(key + "\\ProgID"), "Test.Server.1");
    EXPECT_EQ(registry.Value(key + "\\VersionIndependentProgID"), "Test.Server");
    EXPECT_TRUE(registry.KeyExists(key + "\\Programmable"));
    EXPECT_EQ(registry.Value(key + "\\InprocServer32"), "/opt/test/libserver.so");
    EXPECT_EQ(registry.Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.Value(key + "\\TypeLib"), "{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}");
    EXPECT_EQ(registry.Value("Test.Server.1\\CLSID"), "{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}");
    EXPECT_EQ(registry.Value("Test.Server\\CurVer"), "Test.Server.1");
    EXPECT_EQ(registry.Value("TypeLib\\{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}\\1.0"), "Test 1.0 Type Library");

    Guid clsid;
    // The name without version has to lead to the same class as the versioned one.
    EXPECT_EQ(CLSIDFromProgID("Test.Server", &clsid), S_OK);
    EXPECT_EQ(clsid, TestClsid);
}

TEST(ClassRegistration, RegisteringAgainReplacesTheClassKeyWhole)
{
    TemporaryRegistry temporary;
    ASSERT_EQ(RegisterServer(TestServer("/old/libserver.so")), S_OK);
    {
        RegistryFile registry(temporary.File);
        ASSERT_EQ(registry.Load(), S_OK);
        // Registering writes no such subkey, so it would outlive a registration that merely
        // overwrote its own values.
        registry.SetValue("CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}\\Stale", "", "x");
        ASSERT_EQ(registry.Save(), S_OK);
    }
    ASSERT_EQ(RegisterServer(TestServer("/new/libserver.so")), S_OK);
    RegistryFile registry(temporary.File);
    ASSERT_EQ(registry.Load(), S_OK);
    EXPECT_FALSE(registry.KeyExists("CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}\\Stale"));
    EXPECT_EQ(registry.Value("CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}\\InprocServer32"),
              "/new/libserver.so");
}

TEST(ClassRegistration, UnregisteringRemovesItsKeysAndKeepsOthers)
{
    TemporaryRegistry temporary;
    {
        RegistryFile registry(temporary.File);
        // An entry of another class, saved before the server is registered; registering and
        // unregistering both have to carry it over.
        registry.SetValue("CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", "", "/other.so");
        ASSERT_EQ(registry.Save(), S_OK);
    }
    ASSERT_EQ(RegisterServer(TestServer()), S_OK);
    ASSERT_EQ(UnregisterServer(TestServer()), S_OK);
    RegistryFile registry(temporary.File);
    ASSERT_EQ(registry.Load(), S_OK);
    EXPECT_FALSE(registry.KeyExists("CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}"));
    EXPECT_FALSE(registry.KeyExists("Test.Server.1"));
    EXPECT_FALSE(registry.KeyExists("Test.Server"));
    // The whole library key goes, not just its version 1.0.
    EXPECT_FALSE(registry.KeyExists("TypeLib\\{1F7C4E92-A6B3-4C58-8D21-E94B07A5C3D8}"));
    EXPECT_EQ(registry.Value("CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32"), "/other.so");
}

TEST(ClassRegistration, RefusesARelativeModulePath)
{
    TemporaryRegistry temporary;
    // The dynamic loader looks for a name without a slash along its search path, so such an entry
    // would not say which file is meant.
    EXPECT_EQ(RegisterServer(TestServer("libserver.so")), E_INVALIDARG);
}

TEST(Creation, AnUnregisteredClassIsNotRegistered)
{
    TemporaryRegistry temporary;
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(TestClsid, nullptr, IUnknown::Iid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    Guid clsid;
    EXPECT_EQ(CLSIDFromProgID("Test.Server", &clsid), CO_E_CLASSSTRING);
}

TEST(Creation, AMissingLibraryIsReportedAndARelativeOneNeverLoaded)
{
    TemporaryRegistry temporary;
    ASSERT_EQ(RegisterServer(TestServer("/nonexistent/libserver.so")), S_OK);
    void *object = nullptr;
    // Registering does not check that the module exists; its absence shows at creation.
    EXPECT_EQ(CoCreateInstance(TestClsid, nullptr, IUnknown::Iid, &object), CO_E_DLLNOTFOUND);

    RegistryFile registry(temporary.File);
    ASSERT_EQ(registry.Load(), S_OK);
    // RegisterServer refuses a relative path, so the entry is altered directly. The loader could
    // find libc.so.6 by name; the class counting as not registered shows that the entry was
    // rejected before loading.
    registry.SetValue("CLSID\\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}\\InprocServer32", "", "libc.so.6");
    ASSERT_EQ(registry.Save(), S_OK);
    EXPECT_EQ(CoCreateInstance(TestClsid, nullptr, IUnknown::Iid, &object), REGDB_E_CLASSNOTREG);
}

TEST(ResultText, NamesTheFailuresOfCreation)
{
    EXPECT_EQ(ResultText(REGDB_E_CLASSNOTREG), "没有注册类");
    EXPECT_EQ(ResultText(CO_E_DLLNOTFOUND), "找不到 DLL");
    // A code without a text of its own gets the general text followed by its eight hexadecimal
    // digits.
    EXPECT_EQ(ResultText(MakeResult(0x80001234)), "未指定的错误 80001234");
}
