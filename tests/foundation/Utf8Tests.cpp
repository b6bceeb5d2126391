/*
 * Checks UTF-8 validation and repair: well-formed text passes through unchanged, and ill-formed
 * bytes become replacement characters.
 */
#include "ostrel/foundation/Utf8.h"

#include <gtest/gtest.h>

namespace {

// U+FFFD, the replacement character, in its UTF-8 bytes.
constexpr const char* fffd = "\xEF\xBF\xBD";

TEST(Utf8, WellFormedTextIsKept) {
    // The BOM literal is split because the b of "bom" would be read as part of the hex escape. The
    // last text needs its explicit length, 3 + 1 + 6 = 10, or it would end at the NUL.
    for (const std::string& text : {std::string(""), std::string("plain"), std::string("中文 ✓ \xF0\x9F\x98\x80"),
                                    std::string("\xEF\xBB\xBF"
                                                "bom"),
                                    std::string("nul\0inside", 10)}) {
        EXPECT_TRUE(Game::Utf8::IsValid(text));
        EXPECT_EQ(Game::Utf8::Sanitize(text), text);
    }
}

TEST(Utf8, EachMaximalIllFormedPartBecomesOneReplacement) {
    const std::string r = fffd;
    struct Case {
        std::string in, out;
    };
    // A cut but valid beginning such as E2 82 becomes one replacement. In ED A0 80 the second byte
    // can never follow the first, so each of the three bytes is replaced separately.
    const Case cases[] = {
        {"\x80", r},  // lone continuation byte
        {"a\xC0\xAF"
         "b",
         "a" + r + r + "b"},  // overlong form: both bytes bad
        {"\xE2\x82", r},      // cut three-byte form
        {"\xE2\x82"
         "A",
         r + "A"},                            // cut, then ASCII
        {"\xED\xA0\x80", r + r + r},          // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\xF0\x9F\x98", r},                  // cut four-byte form
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", r + "\xF0\x9F\x98\x80"},
        {"\xFE\xFF", r + r},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Game::Utf8::IsValid(c.in));
        EXPECT_EQ(Game::Utf8::Sanitize(c.in), c.out) << testing::PrintToString(c.in);
    }
}

}  // namespace
