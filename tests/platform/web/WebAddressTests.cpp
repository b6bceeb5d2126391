/*
 * Checks how a relative file path is joined to a base address, and that an unusable base yields no
 * address and an error text quoting it.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/web/WebAddress.h"

using namespace Ostrel;

namespace {

TEST(WebAddressTest, JoinsEscapedSegmentsToTheBasePath) {
    struct Case {
        std::string base, path, expected;
    };
    // Slashes in the path keep separating segments, while # and ? inside a name are escaped so
    // they cannot start a fragment or query. The base's own query moves behind the joined path.
    const Case cases[] = {
        {"http://127.0.0.1:8080/files", "a b.txt", "http://127.0.0.1:8080/files/a%20b.txt"},
        {"http://127.0.0.1:8080/files/", "sub/a#b.txt", "http://127.0.0.1:8080/files/sub/a%23b.txt"},
        {"http://127.0.0.1", "x?y.txt", "http://127.0.0.1/x%3fy.txt"},
        {"https://127.0.0.1/b?v=2", "f.txt", "https://127.0.0.1/b/f.txt?v=2"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto address = WebAddress::FileUnder(c.base, c.path, error);
        ASSERT_TRUE(address) << c.base << " + " << c.path << ": " << error;
        EXPECT_EQ(*address, c.expected);
    }
}

TEST(WebAddressTest, ABaseThatIsNoAddressIsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(WebAddress::FileUnder("not an address", "f.txt", error));
    EXPECT_NE(error.find("'not an address'"), std::string::npos) << error;
}

}  // namespace
