// Rules that need no service: number lists, reply fields and numbers, SeqNum, base64, error texts, GBK,
// the machine flag.
#include "SdkTestSupport.h"

#include "service-client/MachineFlag.h"
#include "service-client/SandrelGbk.h"
#include "service-client/SdkBase64.h"
#include "service-client/SdkErrorText.h"
#include "service-client/SdkReply.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// One call of CheckMobileList and its expected outcome. Buffer is compared only when Result is not
// 0, so its value in the other rows has no effect.
struct ListCase
{
    const char *Name;
    std::optional<std::string> List;
    int Result;
    std::string Buffer;
    int Count; // -1: not written
};

// GoogleTest finds this overload through the argument's type and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ListCase &c, std::ostream *out)
{
    *out << c.Name;
}

class CheckMobileListTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(CheckMobileListTest, CleansTheList)
{
    const ListCase &c = GetParam();
    // Both start with values the function would not produce, so text left in the buffer or a count
    // that was not written shows up in the comparison.
    std::string buffer = "stale";
    int count = -1;
    const SdkText list = c.List ? SdkText(*c.List) : std::nullopt;
    EXPECT_EQ(CSdkClient::CheckMobileList(buffer, list, count), c.Result);
    if (c.Result != 0) {
        EXPECT_EQ(buffer, c.Buffer);
    }
    EXPECT_EQ(count, c.Count);
}

// The result is 1 when every part is kept and -109 when a list with a comma loses a part. A single
// entry without a comma gives 0 when it is invalid, and then count is not written; a lone comma
// gives -109 with count 0. Parts are cut to 20 characters before they are checked:
// 1234567890123456789012x loses its x in the cut and passes. The names given by the lambda must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, CheckMobileListTest,
    ::testing::Values(
        ListCase{"Absent", std::nullopt, 0, "", -1},
        ListCase{"InvalidBetweenValidAndTrailingComma", "13800000001,abc,13800000002,", -109,
                 "13800000001,13800000002", 2},
        ListCase{"OneNumberCutTo20", "123456789012345678901234", 1, "12345678901234567890", 1},
        ListCase{"OneNumberWithSpace", "138 0000", 0, "", -1},
        ListCase{"OneEmpty", "", 0, "", -1},
        ListCase{"AllValid", "13800000001,010-1234567", 1, "13800000001,010-1234567", 2},
        ListCase{"EmptyPartInside", "13800000001,,13800000002", -109, "13800000001,13800000002", 2},
        ListCase{"PartCutTo20ThenValid", "1234567890123456789012x,13800000001", 1,
                 "12345678901234567890,13800000001", 2},
        ListCase{"OnlyCommas", ",", -109, "", 0},
        ListCase{"PlusSign", "+8613800000001,13800000002", -109, "13800000002", 1}),
    [](const auto &info) { return std::string(info.param.Name); });

// The limit of 20 characters belongs to CheckMobileList; here a number of 25 digits still passes.
TEST(IsMobileNumber, DigitsAndHyphensOnly)
{
    EXPECT_TRUE(CSdkClient::IsMobileNumber("13800000001"));
    EXPECT_TRUE(CSdkClient::IsMobileNumber("010-88886666"));
    EXPECT_TRUE(CSdkClient::IsMobileNumber("1234567890123456789012345")); // length is not checked
    EXPECT_FALSE(CSdkClient::IsMobileNumber(std::nullopt));
    EXPECT_FALSE(CSdkClient::IsMobileNumber(""));
    EXPECT_FALSE(CSdkClient::IsMobileNumber("1380000000a"));
    EXPECT_FALSE(CSdkClient::IsMobileNumber("138 0000"));
}

// Result is nullopt when the reply has no Result at all, which differs from an empty Result. Price
// is compared only when a result is found.
struct ResultCase
{
    const char *Name;
    std::string Reply;
    std::optional<std::string> Result;
    std::string Price;
};

void PrintTo(const ResultCase &c, std::ostream *out)
{
    *out << c.Name;
}

class GetResultFieldTest : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(GetResultFieldTest, CutsResultAndReserve)
{
    const ResultCase &c = GetParam();
    std::string price = "untouched";
    EXPECT_EQ(CSdkClient::GetResultField(c.Reply, &price), c.Result);
    // Without a result the caller's price must stay as it was; with one it is overwritten, even by
    // empty text when Reserve is missing.
    EXPECT_EQ(price, c.Result ? c.Price : std::string("untouched"));
}

// A closing tag without its opening tag gives an empty result, not nullopt. The price is cut to
// nine characters, point included: 0.123456789012 becomes 0.1234567.
INSTANTIATE_TEST_SUITE_P(
    Replies, GetResultFieldTest,
    ::testing::Values(
        ResultCase{"ResultAndReserve", "<Result>0</Result><Reserve>0.1</Reserve>", "0", "0.1"},
        ResultCase{"NoReserve", "<Result>17</Result>", "17", ""},
        // A page without a Result is no reply, never a success.
        ResultCase{"NoTags", "OK", std::nullopt, ""},
        ResultCase{"PortalPage", "<html><body>Login</body></html>", std::nullopt, ""},
        ResultCase{"ClosingTagOnly", "0</Result>", "", ""},
        ResultCase{"LongPriceCutTo9", "<Result>0</Result><Reserve>0.123456789012</Reserve>", "0", "0.1234567"},
        ResultCase{"FirstResultWins", "<Result>5</Result><Result>6</Result>", "5", ""}),
    [](const auto &info) { return std::string(info.param.Name); });

struct DecimalCase
{
    const char *Name;
    std::string Text;
    std::optional<double> Value;
};

void PrintTo(const DecimalCase &c, std::ostream *out)
{
    *out << c.Name;
}

class ReadDecimalTest : public ::testing::TestWithParam<DecimalCase>
{
};

// Reading stops at the first character that does not fit, so 8.5yuan gives 8.5 and 0x1p3 gives the
// 0 before the x. The words for NaN and infinity, which strtod would accept, must give no value,
// and neither may 1e999, which is too large for a double.
TEST_P(ReadDecimalTest, OnlyFiniteDecimalNumbers)
{
    EXPECT_EQ(ReadDecimal(GetParam().Text), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDecimalTest,
    ::testing::Values(DecimalCase{"Fraction", "12.5", 12.5}, DecimalCase{"LeadingBlanks", " \t7", 7.0},
                      DecimalCase{"Plus", "+3.25", 3.25}, DecimalCase{"Minus", "-100", -100.0},
                      DecimalCase{"LeadingPoint", ".5", 0.5}, DecimalCase{"Exponent", "1e3", 1000.0},
                      DecimalCase{"TrailingText", "8.5yuan", 8.5}, DecimalCase{"Empty", "", std::nullopt},
                      DecimalCase{"Word", "abc", std::nullopt}, DecimalCase{"Nan", "nan", std::nullopt},
                      DecimalCase{"NanUpper", "NAN", std::nullopt}, DecimalCase{"Inf", "inf", std::nullopt},
                      DecimalCase{"MinusInfinity", "-Infinity", std::nullopt},
                      DecimalCase{"PlusNan", "+nan", std::nullopt}, DecimalCase{"Hex", "0x1p3", 0.0},
                      DecimalCase{"BeyondDouble", "1e999", std::nullopt}, DecimalCase{"SignsOnly", "+-1", std::nullopt}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(GetResultField, WithoutPriceBuffer)
{
    EXPECT_EQ(CSdkClient::GetResultField("<Result>3</Result>"), std::optional<std::string>("3"));
}

// The parts are two digits each: day 05, time 12 30 45 and counter 01 give 0512304501. As a number
// it loses the leading zero, so on days 1 to 9 the client sequence has nine digits.
TEST(SeqNum, DayHourMinuteSecondAndCounter)
{
    CSdkClient client(TestFlag);
    client.SetClock([] { return MomentOf(5, 12, 30, 45); });
    const std::string first = client.MakeSeqNum();
    EXPECT_EQ(first, "0512304501");
    EXPECT_EQ(CSdkClient::ClientSeqOf(first), 512304501u);
    EXPECT_EQ(std::to_string(CSdkClient::ClientSeqOf(first)).size(), 9u);
}

TEST(SeqNum, CounterWrapsAfter99)
{
    CSdkClient client(TestFlag);
    client.SetClock([] { return MomentOf(5, 12, 30, 45); });
    // These 98 calls use up the counters 01 to 98, so the next call gives 99. The substr(8) below
    // skips day and time and leaves the counter.
    for (int i = 1; i < 99; ++i)
        client.MakeSeqNum();
    EXPECT_EQ(client.MakeSeqNum().substr(8), "99");
    EXPECT_EQ(client.MakeSeqNum().substr(8), "00"); // the 100th
    EXPECT_EQ(client.MakeSeqNum().substr(8), "01"); // the 101st
}

// From day 22 on the numbers exceed 2147483647, the limit of a signed 32-bit integer. The largest
// possible one, day 31 at 23:59:59 with counter 99, is 3123595999 and still fits in an unsigned
// one.
TEST(SeqNum, LargeClientSeqStaysExactAsUnsigned)
{
    EXPECT_EQ(CSdkClient::ClientSeqOf("2523595942"), 2523595942u);
    EXPECT_EQ(CSdkClient::ClientSeqOf("3123595999"), 3123595999u);
    EXPECT_EQ(CSdkClient::ClientSeqOf(""), 0u);
}

struct Base64Case
{
    std::string Input;
    std::string Output;
};

class Base64Test : public ::testing::TestWithParam<Base64Case>
{
};

TEST_P(Base64Test, EncodesWithPadding)
{
    const std::string &input = GetParam().Input;
    // The span only views the parameter's bytes, which GoogleTest keeps alive for the whole test.
    // The cast is needed because the encoder takes unsigned bytes.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
    EXPECT_EQ(Base64Encode(bytes), GetParam().Output);
}

// Input lengths of one, two and three bytes cover both paddings and none. The last row states its
// length of 3 because its literal contains a zero byte, at which a plain string would end.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\xff\xfe\x00", 3), "//4A"}));

struct ErrorCase
{
    int Index;
    const char *Text;
};

class ErrorDescTest : public ::testing::TestWithParam<ErrorCase>
{
};

// Checks the text by two routes, directly as UTF-8 and through the GBK bytes of GetErrorDesc
// converted back, so the two functions cannot drift apart.
TEST_P(ErrorDescTest, TextOfCode)
{
    EXPECT_EQ(ErrorDescUtf8(GetParam().Index), GetParam().Text);
    EXPECT_EQ(SandrelGbk::ToUtf8(GetErrorDesc(GetParam().Index)), GetParam().Text);
}

// Several codes share one text, for example 40 and 50. Codes without an entry, negative ones
// included, fall back to the text for an unknown or network error.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorDescTest,
    ::testing::Values(ErrorCase{0, "OK"}, ErrorCase{13, "OK"}, ErrorCase{20, "OK"}, ErrorCase{200, "OK"},
                      ErrorCase{10, "一般错误"}, ErrorCase{18, "一般错误"}, ErrorCase{19, "一般错误"},
                      ErrorCase{14, "定时短信定时时间太长或小于当前时间"}, ErrorCase{15, "定时短信定时时间格式错误"},
                      ErrorCase{16, "接收手机号码数目为0"}, ErrorCase{17, "短信内容为空或长度为0"},
                      ErrorCase{21, "计费失败"}, ErrorCase{30, "卡不存在"}, ErrorCase{31, "卡密码错误"},
                      ErrorCase{32, "卡金额类型不匹配"}, ErrorCase{33, "代理商不匹配"}, ErrorCase{34, "充值失败"},
                      ErrorCase{40, "内容长度为空或超长"}, ErrorCase{50, "内容长度为空或超长"},
                      ErrorCase{99, "其他错误"}, ErrorCase{404, "NOT RECORDS"},
                      ErrorCase{1, "未知错误或网络错误"}, ErrorCase{22, "未知错误或网络错误"},
                      ErrorCase{-100, "未知错误或网络错误"}, ErrorCase{-116, "未知错误或网络错误"}));

TEST(Gbk, RoundTripsChineseText)
{
    const std::string gbk = SandrelGbk::FromUtf16(u"短信A");
    // Each Chinese character takes two bytes and the letter one. The A stands in its own literal
    // because it is a hex digit and would otherwise extend the \xc5 escape.
    EXPECT_EQ(gbk, "\xb6\xcc\xd0\xc5" "A");
    EXPECT_EQ(SandrelGbk::ToUtf16(gbk), u"短信A");
    EXPECT_EQ(SandrelGbk::FromUtf8("充值失败").size(), 8u);
}

TEST(Gbk, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(SandrelGbk::FromUtf16(u"a\u0E01b"), "a?b"); // a Thai letter has no GBK form
    // The byte 0xff cannot begin a GBK character, so decoding replaces it as well.
    EXPECT_EQ(SandrelGbk::ToUtf16("a\xff"), u"a?");
}

TEST(MachineFlag, Md5OfTheSerialInHexWithoutLeadingZeros)
{
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The serial is hashed as lower-case hex text without padding: 0x00A1B2C3 becomes a1b2c3.
    // Hashing 00a1b2c3 would give another flag for the same machine.
    EXPECT_EQ(MachineFlagFromSerial(0x00A1B2C3u), Md5Hex("a1b2c3"));
}

// A file system id of 0 counts as no serial, and only the low 32 bits of the id are used. The path
// asked for need not exist, because the search climbs to /tmp.
TEST(MachineFlag, SerialOfTheDataFolderFileSystem)
{
    struct statvfs info;
    ASSERT_EQ(statvfs("/tmp", &info), 0);
    const auto expected = static_cast<std::uint32_t>(info.f_fsid);
    if (expected == 0)
        EXPECT_FALSE(VolumeSerialOf("/tmp/not/yet/made").has_value());
    else
        EXPECT_EQ(VolumeSerialOf("/tmp/not/yet/made"), expected); // nearest existing folder
}

TEST(MachineFlag, MachineIdFallbackTakesEightHexDigits)
{
    const std::string file = ::testing::TempDir() + "/machine-id";
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // it is read. Opening it again below replaces the old content.
    std::ofstream(file) << "00a1b2c3d4e5f60718293a4b5c6d7e8f\n";
    EXPECT_EQ(MachineIdSerial(file), 0x00a1b2c3u);
    std::ofstream(file) << "xyz\n";
    EXPECT_FALSE(MachineIdSerial(file).has_value());
    EXPECT_FALSE(MachineIdSerial(file + ".missing").has_value());
}

// Follows the order of sources: the volume serial first, then the machine id, then no flag. Which
// branch runs depends on the computer, so the expected value is worked out with the same helpers.
TEST(MachineFlag, ComputedFromTheDataFolder)
{
    ::setenv("PELMARK_HOME", "/tmp", 1);
    const std::optional<std::uint32_t> serial = VolumeSerialOf("/tmp");
    const std::optional<std::uint32_t> fallback = MachineIdSerial("/etc/machine-id");
    // Must run before PELMARK_HOME is removed, since the data folder is looked up during this
    // call.
    const std::optional<std::string> flag = ComputeMachineFlag();
    ::unsetenv("PELMARK_HOME");
    if (serial)
        EXPECT_EQ(flag, MachineFlagFromSerial(*serial));
    else if (fallback)
        EXPECT_EQ(flag, MachineFlagFromSerial(*fallback));
    else
        EXPECT_FALSE(flag.has_value());
}

// PELMARK_HOME is taken as it is, without a subfolder; only when it is absent is the path built
// under HOME.
TEST(MachineFlag, DataFolderFromEnvironment)
{
    ::setenv("PELMARK_HOME", "/tmp/pelmark-home-test", 1);
    EXPECT_EQ(SandrelDataFolder(), "/tmp/pelmark-home-test");
    ::unsetenv("PELMARK_HOME");
    const char *home = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. Afterwards the
    // pointer serves only to tell whether HOME was set at all, so that it can be restored or
    // removed.
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(SandrelDataFolder(), "/home/someone/.local/share/Pelmark");
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

} // namespace
