/*
 * Runs the helpers of MethodExtensions over tables of inputs and expected results, mostly edge
 * cases: overflow, not-a-number, null pointers and malformed text. Numeric helpers wrap or
 * saturate, text parsers throw ConversionError, and list helpers treat a null list as nothing to
 * do. The sorting tests check that no element is lost even when the comparison is inconsistent or
 * throws. The last tests drive nested coroutines to their end, with a shared list of steps
 * recording the order.
 */
#include "ostrel/foundation/MethodExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace ME = Game::MethodExtensions;
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// Results keep their low 32 bits: 10^10 is 10000000000, and taking off 2 * 4294967296 leaves
// 1410065408. A negative exponent gives 1, as does 0^0.
TEST(MethodExtensions, PowWrapsIn32Bits) {
    struct Case {
        int tar, times, expected;
    };
    // Spelling out Case in the first entry lets the compiler deduce the list's type; the other
    // entries can then be bare braces. The tables below do the same.
    for (const Case c : {Case{0, 0, 1},
                         {5, -2, 1},
                         {2, 31, intMin},
                         {2, 32, 0},
                         {3, 4, 81},
                         {-2, 3, -8},
                         {10, 10, 1410065408},
                         {-1, intMax, -1}}) {
        EXPECT_EQ(ME::Pow(c.tar, c.times), c.expected) << c.tar << "^" << c.times;
    }
}

TEST(MethodExtensions, DigitsReadAndReplace) {
    struct Get {
        int tar, index, expected;
    };
    // Digits count from the right, starting at 0, and the sign is ignored: digit 2 of 4705 is 7. A
    // negative index reads as 0, and places beyond the number hold 0. The magnitude of intMin does
    // not fit in an int, yet its digit 9 must still be 2.
    for (const Get c :
         {Get{-4705, 1, 0}, {4705, 2, 7}, {4705, 6, 0}, {4705, -3, 5}, {intMin, 9, 2}, {intMax, 0, 7}, {5, 12, 0}}) {
        EXPECT_EQ(ME::GetIndexValue(c.tar, c.index), c.expected) << c.tar << " digit " << c.index;
    }
    struct Set {
        int tar, index, value, expected;
    };
    // Of the value only the last digit counts, so 13 writes a 3. A negative value keeps its sign:
    // 4705 with digit 2 cleared is 4005, and adding -3 * 100 gives 3705, not 4305. For a negative
    // number the magnitude is changed and the sign put back.
    for (const Set c : {Set{4705, 1, 9, 4795},
                        {-4705, 0, 13, -4703},
                        {4705, 2, -3, 3705},
                        {4705, -1, 8, 4708},
                        {0, 3, 2, 2000},
                        {5, 10, 0, 5},
                        {intMin, 0, 8, intMin}}) {
        EXPECT_EQ(ME::SetIndexValue(c.tar, c.index, c.value), c.expected) << c.tar << " digit " << c.index;
    }
}

TEST(MethodExtensions, IntegerResultsSaturateAtTheSameBounds) {
    struct Set {
        int tar, index, value, expected;
    };
    // The result must be worked out in a wider range before it is limited: digit 12 set in 1 means
    // 10^12 + 1, and digit 40 exceeds even 64 bits. With -3 at digit 40 the magnitude turns
    // negative, so 1 ends at intMin and -1 at intMax.
    for (const Set c : {Set{intMax, 8, 9, intMax},  // 2947483647
                        {-intMax, 8, 9, intMin},
                        {intMax, 8, 0, 2047483647},
                        {2000000000, 9, 9, intMax},
                        {intMin, 9, 1, -1147483648},
                        {1, 12, 1, intMax},
                        {-1, 12, 1, intMin},
                        {1, 40, -3, intMin},
                        {-1, 40, -3, intMax}}) {
        EXPECT_EQ(ME::SetIndexValue(c.tar, c.index, c.value), c.expected) << c.tar << " digit " << c.index;
    }
    EXPECT_EQ(ME::Round(3e9f), intMax);
    EXPECT_EQ(ME::Round(-3e9f), intMin);
    // The limit applies after scaling: 3e6 seconds fit in an int, but 3e9 milliseconds do not.
    EXPECT_EQ(ME::FromSecondToMillisecond(3e6f), intMax);
    EXPECT_EQ(ME::FromSecondToMillisecond(-std::numeric_limits<float>::infinity()), intMin);
    // Not-a-number has no nearest bound and becomes 0.
    EXPECT_EQ(ME::FromSecondToMillisecond(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MethodExtensions, RoundTakesHalvesToEven) {
    struct Case {
        float f;
        int expected;
    };
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The literal 2.5000002f is the
    // next float above 2.5, no longer a tie, and gives 3.
    for (const Case c : {Case{0.5f, 0},
                         {1.5f, 2},
                         {-1.5f, -2},
                         {2.49f, 2},
                         {2.5f, 2},
                         {3.5f, 4},
                         {-2.5f, -2},
                         {-3.5f, -4},
                         {-0.4f, 0},
                         {2.5000002f, 3},
                         {1e10f, intMax},
                         {-1e10f, intMin},
                         {std::numeric_limits<float>::quiet_NaN(), 0}}) {
        EXPECT_EQ(ME::Round(c.f), c.expected) << c.f;
    }
}

TEST(MethodExtensions, SecondsToMillisecondsInSinglePrecisionTruncated) {
    struct Case {
        float sec;
        int expected;
    };
    // 0.29f * 1000 is 289.99999... in double but 290 in single precision.
    for (const Case c : {Case{0.0019f, 1},
                         {-0.0019f, -1},
                         {1.5f, 1500},
                         {0.29f, 290},
                         {0, 0},
                         {1e9f, intMax},
                         {std::numeric_limits<float>::infinity(), intMax}}) {
        EXPECT_EQ(ME::FromSecondToMillisecond(c.sec), c.expected) << c.sec;
    }
}

TEST(MethodExtensions, ColoursConvertWithoutClamping) {
    // Each channel is multiplied by 255, rounded down and cut to its low eight bits: 1.2 gives
    // 306, which wraps to 50, and -0.5 gives -127.5, then -128, which wraps to 128.
    EXPECT_EQ(ME::ToColor32({1.0f, 0.999f, 1.2f, -0.5f}), (Ostrel::Color32{255, 254, 50, 128}));
    // Not-a-number and values far out of range give 0.
    EXPECT_EQ(ME::ToColor32({0, 0.5f, std::numeric_limits<float>::quiet_NaN(), 1e20f}),
              (Ostrel::Color32{0, 127, 0, 0}));
    const Ostrel::Color c = ME::ToColor({255, 0, 51, 128});
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
}

TEST(MethodExtensions, ToIntReadsInvariantIntegers) {
    struct Case {
        const char* s;
        int expected;
    };
    // White space around the number, a sign and leading zeros are accepted.
    for (const Case c : {Case{"42", 42},
                         {" \t42 \n", 42},
                         {"+7", 7},
                         {"-0", 0},
                         {"-2147483648", intMin},
                         {"2147483647", intMax},
                         {"007", 7}}) {
        EXPECT_EQ(ME::ToInt(c.s), c.expected) << c.s;
    }
    // Null means 0, whereas an empty string is an error. The cast is there to choose the pointer
    // overload.
    EXPECT_EQ(ME::ToInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(ME::ToInt(std::string("12")), 12);
    // A number outside the int range throws here, unlike the saturating helpers above. Group
    // commas, hex and full-width digits are refused too.
    for (const char* bad : {"", " ", "+", "1,000", "1.0", "12a", "- 5", "0x10", "１２", "2147483648", "-2147483649",
                            "99999999999999999999"}) {
        EXPECT_THROW(ME::ToInt(bad), Game::ConversionError) << bad;
    }
}

TEST(MethodExtensions, ToFloatReadsInvariantNumbers) {
    struct Case {
        const char* s;
        float expected;
    };
    // Commas before the decimal point are dropped wherever they stand between digits, so "1,5" is
    // 15 and not one and a half. 16777217 is 2^24 + 1, which a float cannot hold; the tie goes to
    // 16777216.
    for (const Case c : {Case{"1.5", 1.5f},
                         {" -2.25e2 ", -225.0f},
                         {"1,000.5", 1000.5f},
                         {"1,5", 15.0f},
                         {".5", 0.5f},
                         {"5.", 5.0f},
                         {"+3E-1", 0.3f},
                         {"0.1", 0.1f},
                         {"1e-50", 0.0f},
                         {"16777217", 16777216.0f}}) {
        EXPECT_EQ(ME::ToFloat(c.s), c.expected) << c.s;
    }
    // Too large a number becomes infinity instead of an error, as too small a one became 0 above.
    EXPECT_EQ(ME::ToFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ME::ToFloat("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ME::ToFloat("-infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(ME::ToFloat("NaN")));
    EXPECT_EQ(ME::ToFloat(static_cast<const char*>(nullptr)), 0.0f);
    // The full word "infinity" is accepted but "inf" is not, and neither is a C suffix, a hex
    // float or a space between digits.
    for (const char* bad : {"", ".", ",5", "e5", "1e", "1e+", "abc", "1.5f", "1.2.3", "inf", "0x1p3", "1 000"}) {
        EXPECT_THROW(ME::ToFloat(bad), Game::ConversionError) << bad;
    }
}

TEST(MethodExtensions, ToBoolTakesDigitsExactlyAndWordsLoosely) {
    struct Case {
        const char* s;
        bool expected;
    };
    // Words may have white space around them and any mix of case, but "0" and "1" must stand
    // alone: " TRUE " passes while " 1" throws. Null is false, yet empty text throws.
    for (const Case c :
         {Case{"0", false}, {"1", true}, {nullptr, false}, {" TRUE ", true}, {"False", false}, {"tRuE\t", true}}) {
        // A null char pointer must not be streamed, so the message uses a word for it.
        EXPECT_EQ(ME::ToBool(c.s), c.expected) << (c.s ? c.s : "none");
    }
    for (const char* bad : {" 1", "0 ", "yes", "", "2", "truee"}) {
        EXPECT_THROW(ME::ToBool(bad), Game::ConversionError) << bad;
    }
}

TEST(MethodExtensions, RichTextTags) {
    EXPECT_EQ(ME::ToIma("coin"), "<sprite name=coin>");
    // Alpha is left out of the tag. A channel of 0.5 is 127.5 and rounds to 128, hex 80, where
    // ToColor32 rounds down to 127.
    EXPECT_EQ(ME::SetCol("x", {1, 0.5f, 0, 0.3f}), "<color=#FF8000>x</color>");
    // Unlike ToColor32, channels are clamped: 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(ME::SetCol("金", {2, -1, 0.2f}), "<color=#FF0033>金</color>");
}

TEST(MethodExtensions, PercentForms) {
    struct Case {
        float f;
        bool symbol;
        const char* expected;
    };
    // Halves go away from zero, so 12.5 gives 13 and -12.5 gives -13, unlike Round. The float
    // 0.005f lies just below 0.005, so its percentage stays under one half and gives 0. Thousands
    // are grouped only in the form with the symbol, and a result of zero carries no minus sign.
    for (const Case c : {Case{0.5f, true, "50 %"},
                         {0.5f, false, "50"},
                         {0.125f, true, "13 %"},
                         {-0.125f, true, "-13 %"},
                         {12.34f, true, "1,234 %"},
                         {12.34f, false, "1234"},
                         {0.005f, true, "0 %"},
                         {-0.001f, true, "0 %"},
                         {-0.001f, false, "0"},
                         {1, true, "100 %"}}) {
        EXPECT_EQ(ME::ToPercent(c.f, c.symbol), c.expected) << c.f;
    }
    // An int is already a percentage: 50 stays 50, while the float 0.5 is multiplied by 100.
    EXPECT_EQ(ME::ToPercent(50, true), "50 %");
    EXPECT_EQ(ME::ToPercent(12345, true), "12,345 %");
    EXPECT_EQ(ME::ToPercent(-3, false), "-3");
    // Not-a-number is written without the percent sign even when it is asked for.
    EXPECT_EQ(ME::ToPercent(std::numeric_limits<float>::quiet_NaN(), true), "NaN");
}

TEST(MethodExtensions, DirectionVectors) {
    using Game::MoveDirection;
    // None is not a zero vector: it points forward.
    EXPECT_EQ(ME::MoveDirToV3(MoveDirection::None), ME::MoveDirToV3(MoveDirection::Forward));
    EXPECT_EQ(ME::MoveDirToV3(MoveDirection::Forward), Ostrel::Vector3(0, 0, 1));
    EXPECT_EQ(ME::MoveDirToV3(MoveDirection::Back), Ostrel::Vector3(0, 0, -1));
    EXPECT_EQ(ME::MoveDirToV3(MoveDirection::Up), Ostrel::Vector3(0, 1, 0));
    EXPECT_EQ(ME::MoveDirToV3(MoveDirection::Left), Ostrel::Vector3(-1, 0, 0));
    EXPECT_EQ(ME::MoveDirToV3Int(MoveDirection::Down), (Ostrel::Vector3Int{0, -1, 0}));
    EXPECT_EQ(ME::MoveDirToV3Int(MoveDirection::Right), (Ostrel::Vector3Int{1, 0, 0}));
    // Values outside the enumeration are allowed and give the zero vector.
    EXPECT_EQ(ME::MoveDirToV3(static_cast<MoveDirection>(9)), Ostrel::Vector3(0, 0, 0));
    EXPECT_EQ(ME::MoveDirToV3Int(static_cast<MoveDirection>(-1)), (Ostrel::Vector3Int{0, 0, 0}));

    // The two conversions of Directions differ in Up and Down: the float form uses the z axis, the
    // integer form the y axis. Swapping one for the other turns a movement on the ground into one
    // in height.
    EXPECT_EQ(ME::ToVector3(Directions::Up), Ostrel::Vector3(0, 0, 1));
    EXPECT_EQ(ME::ToVector3(Directions::Down), Ostrel::Vector3(0, 0, -1));
    EXPECT_EQ(ME::ToVector3Int(Directions::Up), (Ostrel::Vector3Int{0, 1, 0}));
    EXPECT_EQ(ME::ToVector3Int(Directions::Down), (Ostrel::Vector3Int{0, -1, 0}));
    EXPECT_EQ(ME::ToVector3(Directions::Left), Ostrel::Vector3(-1, 0, 0));
    EXPECT_EQ(ME::ToVector3Int(Directions::Right), (Ostrel::Vector3Int{1, 0, 0}));
    EXPECT_EQ(ME::ToVector3(static_cast<Directions>(4)), Ostrel::Vector3(0, 0, 0));
}

TEST(MethodExtensions, RandomChoicesStayInTheirBounds) {
    bool lowSeen = false;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_FALSE(ME::IsInProperty(0));
        EXPECT_FALSE(ME::IsInProperty(-1));
        // A chance above 1 must always succeed, as 0 and below must always fail.
        EXPECT_TRUE(ME::IsInProperty(1.01f));
        // The bounds may come in either order. The float range includes both ends, while the int
        // range leaves out the larger one, so Rand(5, 2) draws 2, 3 or 4.
        const float f = ME::Rand(3.0f, -2.0f);
        EXPECT_TRUE(f >= -2.0f && f <= 3.0f) << f;
        const int n = ME::Rand(5, 2);
        EXPECT_TRUE(n >= 2 && n < 5) << n;
        lowSeen = lowSeen || n == 2;
    }
    EXPECT_TRUE(lowSeen);
    // With equal int bounds the half-open range would be empty; the bound itself is returned.
    EXPECT_EQ(ME::Rand(7, 7), 7);
    EXPECT_EQ(ME::Rand(1.5f, 1.5f), 1.5f);
}

TEST(MethodExtensions, FindAllNonAllocAppends) {
    const std::vector<int> list = {1, 2, 3, 4, 5, 6};
    // The 99 shows that results are appended and the vector is not cleared; a caller who wants a
    // fresh list has to empty it.
    std::vector<int> result = {99};
    ME::FindAllNonAlloc(
        list, [](const int& v) { return v % 2 == 0; }, result);
    ME::FindAllNonAlloc(
        list, [](const int& v) { return v % 2 == 0; }, result);
    EXPECT_EQ(result, (std::vector<int>{99, 2, 4, 6, 2, 4, 6}));
    std::vector<int> all;
    // A null predicate matches everything.
    ME::FindAllNonAlloc(list, nullptr, all);
    EXPECT_EQ(all, list);
    // With a null source or a null result nothing happens.
    ME::FindAllNonAlloc<int>(nullptr, nullptr, &all);
    ME::FindAllNonAlloc<int>(&list, nullptr, nullptr);
    EXPECT_EQ(all, list);
    // The same list as source and result: the matches of what it held are appended once.
    std::vector<int> same = {1, 2, 3, 4};
    // Spare capacity would hide the danger: with none left, an append moves the elements while the
    // same list is still being read.
    same.shrink_to_fit();
    ME::FindAllNonAlloc(
        same, [](const int& v) { return v > 1; }, same);
    EXPECT_EQ(same, (std::vector<int>{1, 2, 3, 4, 2, 3, 4}));
}

TEST(MethodExtensions, CopyFromFillsTheShorterLength) {
    std::vector<int> first = {1, 2, 3, 4, 5};
    // Copies min(5, 3) = 3 elements and never resizes, so 4 and 5 stay.
    ME::CopyFrom(first, std::vector<int>{7, 8, 9});
    EXPECT_EQ(first, (std::vector<int>{7, 8, 9, 4, 5}));
    std::vector<int> shortOne = {0, 0};
    ME::CopyFrom(shortOne, first);
    EXPECT_EQ(shortOne, (std::vector<int>{7, 8}));
    ME::CopyFrom<int>(nullptr, &first);
    ME::CopyFrom<int>(&first, nullptr);
    EXPECT_EQ(first, (std::vector<int>{7, 8, 9, 4, 5}));
}

TEST(MethodExtensions, FSortAscendingByFloatComparison) {
    std::vector<std::string> words = {"ccc", "a", "bbbb", "dd"};
    // The sign of the returned float decides: negative puts x before y.
    ME::fSort(words, [](const std::string& x, const std::string& y) {
        return static_cast<float>(x.size()) - static_cast<float>(y.size());
    });
    EXPECT_EQ(words, (std::vector<std::string>{"a", "dd", "ccc", "bbbb"}));
    std::vector<int> numbers = {3, 1, 2};
    // Without a comparison the elements' own order is used.
    ME::fSort(numbers, nullptr);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    ME::fSort<int>(nullptr, nullptr);
    // Small fractions still order by their sign.
    std::vector<float> close = {0.3f, 0.1f, 0.2f};
    // 0.1 - 0.3 is about -0.2, which would become 0, meaning equal, if cut to an int.
    ME::fSort(close, [](const float& x, const float& y) { return x - y; });
    EXPECT_EQ(close, (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST(MethodExtensions, FSortSurvivesComparisonsThatAreNoOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values;
    // Every seventh value is not-a-number, which compares neither less nor greater than anything.
    // Such input breaks the strict ordering that std::sort demands, where the behaviour would be
    // undefined.
    for (int i = 0; i < 500; ++i) values.push_back(i % 7 == 0 ? nan : static_cast<float>((i * 37) % 101));
    // Compares contents regardless of order. Bit patterns are used because not-a-number never
    // equals itself.
    auto sortedKeys = [](std::vector<float> v) {
        std::vector<std::uint32_t> bits;
        for (float f : v) bits.push_back(std::bit_cast<std::uint32_t>(f));
        std::sort(bits.begin(), bits.end());
        return bits;
    };
    const auto before = sortedKeys(values);

    std::vector<float> byDefault = values;
    ME::fSort(byDefault, nullptr);
    EXPECT_EQ(sortedKeys(byDefault), before);

    std::vector<float> byNanComparison = values;
    ME::fSort(byNanComparison, [](const float& x, const float& y) { return x - y; });
    EXPECT_EQ(sortedKeys(byNanComparison), before);

    std::mt19937 random(7);
    std::vector<float> byCoin = values;
    // Answers at random, so even the same pair may compare differently each time; the sort must
    // still end and keep every element.
    ME::fSort(byCoin, [&](const float&, const float&) { return std::uniform_real_distribution<float>(-1, 1)(random); });
    EXPECT_EQ(sortedKeys(byCoin), before);

    // Without not-a-number the comparison is an order again and the result is sorted.
    std::vector<float> plain;
    for (float f : values)
        if (!std::isnan(f)) plain.push_back(f);
    ME::fSort(plain, [](const float& x, const float& y) { return x - y; });
    EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));
}

TEST(MethodExtensions, FSortKeepsEveryElementWhenTheComparisonThrows) {
    std::vector<std::string> words;
    // 17 and 40 share no factor, so the 40 words are all different and start out of order.
    for (int i = 0; i < 40; ++i) words.push_back("word " + std::to_string((i * 17) % 40));
    const std::vector<std::string> before = words;
    int calls = 0;
    EXPECT_THROW(ME::fSort(words,
                           [&](const std::string& x, const std::string& y) {
                               // The 60th call falls in the middle of sorting, when an element may
                               // be held outside the list.
                               if (++calls == 60) throw std::runtime_error("comparison failed");
                               return static_cast<float>(x.compare(y));
                           }),
                 std::runtime_error);
    // The order after the exception is left open; both sides are sorted so that only a lost or
    // doubled word fails.
    std::vector<std::string> held = words, expected = before;
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
}

// The routine keeps a reference to steps, so the vector must outlive it.
Ostrel::Routine Inner(std::vector<std::string>& steps) {
    steps.push_back("inner 1");
    co_yield Ostrel::WaitForSeconds{100};
    steps.push_back("inner 2");
}

Ostrel::Routine Outer(std::vector<std::string>& steps) {
    steps.push_back("outer 1");
    co_yield nullptr;
    // Yielding a routine runs it to its end before "outer 2" is recorded.
    co_yield Inner(steps);
    steps.push_back("outer 2");
    // A billion seconds: if waits were really waited for, the test would never finish.
    co_yield Ostrel::WaitForSeconds{1e9f};
    steps.push_back("outer 3");
}

Ostrel::Routine Failing() {
    // Yields once first, so the exception comes from a resumed step and not from the start.
    co_yield nullptr;
    throw std::runtime_error("step failed");
}

TEST(MethodExtensions, ExecuteToEndRunsNestedRoutinesAndSkipsWaits) {
    std::vector<std::string> steps;
    Ostrel::Routine routine = Outer(steps);
    ME::ExecuteToEnd(routine);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2", "outer 3"}));
    EXPECT_TRUE(routine.Done());
    ME::ExecuteToEnd(nullptr);
    // An exception inside a routine has to reach the caller of ExecuteToEnd.
    EXPECT_THROW(ME::ExecuteToEnd(Failing()), std::runtime_error);
}

}  // namespace
