// The options pages' decimal readers and formats: what a text begins with, limits at the fields' ranges,
// and the same results in a comma-decimal locale. Expected values follow C's strtol/strtod by hand.
#include "test_options_fixture.h"

#include <cfloat>

using namespace optionstest;

namespace {

// A page binds a control to a row the compiler knows: neither a member's name nor a row of another kind
// binds, so a misspelt or mistaken binding does not build (a name checked only at run time reached a null
// row in release builds).
template <class Row>
concept BindsNumber = requires(const Row& row) {
    SettingNumber(row);
};
template <class Row>
concept BindsText = requires(const Row& row) {
    SettingText(row);
};
static_assert(BindsNumber<decltype(settings::kGroupsPerLine)> && BindsText<decltype(settings::kEditorFace)>);
static_assert(!BindsNumber<const char*> && !BindsText<const char*>);
static_assert(!BindsNumber<decltype(settings::kCodonFile)> && !BindsText<decltype(settings::kUndoLevels)>);
static_assert(!BindsNumber<decltype(settings::kEditorFont)> && !BindsText<decltype(settings::kAlignOptions)>);

struct NumberCase {
    const char* name;
    const char* text;
    std::int32_t integer;
    float decimal;
};

class Readers : public testing::TestWithParam<NumberCase> {};

TEST_P(Readers, ReadTheNumberATextBeginsWith) {
    EXPECT_EQ(ReadDecimalInt(GetParam().text), GetParam().integer);
    EXPECT_EQ(ReadDecimalFloat(GetParam().text), GetParam().decimal);
    CommaLocale comma;
    EXPECT_EQ(ReadDecimalInt(GetParam().text), GetParam().integer);
    EXPECT_EQ(ReadDecimalFloat(GetParam().text), GetParam().decimal);
}

INSTANTIATE_TEST_SUITE_P(Texts, Readers,
                         testing::Values(NumberCase{"Plain", "42", 42, 42.f}, NumberCase{"Blanks", " \t 7x", 7, 7.f},
                                         NumberCase{"Sign", "-12.5", -12, -12.5f}, NumberCase{"Plus", "+3", 3, 3.f},
                                         NumberCase{"PointFirst", ".5", 0, 0.5f},
                                         NumberCase{"Exponent", "2.5e2abc", 2, 250.f}, NumberCase{"Empty", "", 0, 0.f},
                                         NumberCase{"Letters", "abc", 0, 0.f}, NumberCase{"SignOnly", "-", 0, 0.f},
                                         NumberCase{"Comma", "0,25", 0, 0.f}, NumberCase{"Infinity", "inf", 0, 0.f},
                                         NumberCase{"NotANumber", "nan", 0, 0.f},
                                         NumberCase{"Hexadecimal", "0x1A", 0, 0.f},
                                         NumberCase{"IntTooLarge", "99999999999", 2147483647, 99999997952.f},
                                         NumberCase{"IntTooSmall", "-99999999999", -2147483647 - 1, -99999997952.f},
                                         NumberCase{"FloatTooLarge", "1e999", 1, FLT_MAX},
                                         NumberCase{"FloatTooSmall", "-1e999", -1, -FLT_MAX},
                                         NumberCase{"BeyondFloat", "1e39", 1, FLT_MAX},
                                         NumberCase{"Underflow", "1e-999", 1, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Formats, AreTheCFormatsInAnyLocale) {
    CommaLocale comma;
    EXPECT_EQ(FormatInt(-40), "-40");
    EXPECT_EQ(FormatFixed(0.1f, 2), "0.10");
    EXPECT_EQ(FormatFixed(0.5f, 1), "0.5");
    EXPECT_EQ(FormatFixed(0.25, 1), "0.2"); // round half to even on the exact binary value, as printf does
    EXPECT_EQ(FormatFixed(1e30, 1).size(), 33u);
}

TEST(DropDownLists, ChooseTheFirstItemBeginningWithTheTextIgnoringCase) {
    const QStringList items = {"100", "10", "Blosum"};
    EXPECT_EQ(FindPrefix(items, "10"), 0);
    EXPECT_EQ(FindPrefix(QStringList{"0", "10", "100"}, "10"), 1);
    EXPECT_EQ(FindPrefix(items, "blo"), 2);
    EXPECT_EQ(FindPrefix(items, "45"), -1);
    EXPECT_EQ(FindPrefix(items, ""), 0);
}

TEST(UnsignedReader, RefusesTextsWithoutANumber) {
    std::uint64_t v = 7;
    EXPECT_FALSE(ReadDecimalUInt64("", v));
    EXPECT_FALSE(ReadDecimalUInt64("-3", v));
    EXPECT_TRUE(ReadDecimalUInt64(" 12z", v));
    EXPECT_EQ(v, 12u);
    EXPECT_TRUE(ReadDecimalUInt64("99999999999999999999999", v));
    EXPECT_EQ(v, UINT64_MAX);
}

} // namespace
