#include "ostrel/platform/hotupdate/LoadImageErrorCode.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"
#include "ostrel/platform/hotupdate/MetadataRegistry.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The zero in the middle would end the data early if it were handled as a C string; all 8 bytes
// have to count.
const Bytes described{'c', 'o', 'd', 'e', 0, 1, 2, 3};

TEST(MetadataImage, BuildsTheDocumentedLayoutAndReadsItBack) {
    const Bytes image = BuildMetadataImage("Z_GamePackage.dll", described);

    const std::string name = "Z_GamePackage.dll";
    // The fixed part is 4 bytes of magic, 2 of version, 2 of name length, 8 of described size and
    // 32 of hash. With the 17 characters of this name the image has 65 bytes.
    ASSERT_EQ(image.size(), 48 + name.size());
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "OSMI");
    EXPECT_EQ(image[4], 1);
    EXPECT_EQ(image[5], 0);
    EXPECT_EQ(image[6], name.size());
    EXPECT_EQ(image[7], 0);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 8 + static_cast<long>(name.size())), name);
    // Lowest byte of the described size, directly behind the name: byte 25 holds 8.
    EXPECT_EQ(image[8 + name.size()], described.size());

    std::array<std::uint8_t, 32> expectedHash{};
    // Computed here with libsodium directly, so the expected hash does not come from the code
    // under test.
    crypto_hash_sha256(expectedHash.data(), described.data(), described.size());
    MetadataImage parsed;
    ASSERT_EQ(ParseMetadataImage(image, parsed), LoadImageErrorCode::Ok);
    EXPECT_EQ(parsed.name, name);
    EXPECT_EQ(parsed.describedSize, described.size());
    EXPECT_EQ(parsed.describedSha256, expectedHash);
}

TEST(MetadataImage, RefusesNamesThatCannotBeCarried) {
    EXPECT_THROW(BuildMetadataImage("", described), std::invalid_argument);
    EXPECT_THROW(BuildMetadataImage(std::string(256, 'a'), described), std::invalid_argument);
    EXPECT_THROW(BuildMetadataImage("bad\nname", described), std::invalid_argument);
    // 255 characters is the longest name accepted; 256, tried above, is one too many.
    EXPECT_NO_THROW(BuildMetadataImage(std::string(255, 'a'), described));
}

TEST(MetadataRegistry, RegistersAnImageOnceInSuperSetMode) {
    auto& registry = MetadataRegistry::Shared();
    const Bytes image = BuildMetadataImage("System.Core.dll", described);

    EXPECT_FALSE(registry.IsRegistered("System.Core.dll"));
    EXPECT_EQ(registry.Register(image, MetadataMode::SuperSet), LoadImageErrorCode::Ok);
    EXPECT_TRUE(registry.IsRegistered("System.Core.dll"));
    // Names are compared whole, so leaving out the extension finds nothing.
    EXPECT_FALSE(registry.IsRegistered("System.Core"));

    EXPECT_EQ(registry.Register(image, MetadataMode::SuperSet), LoadImageErrorCode::AlreadyRegistered);
    // The name alone decides: other described bytes under a registered name are refused as well,
    // and they do not replace the entry.
    const Bytes sameNameOtherCode = BuildMetadataImage("System.Core.dll", Bytes{9, 9});
    EXPECT_EQ(registry.Register(sameNameOtherCode, MetadataMode::SuperSet), LoadImageErrorCode::AlreadyRegistered);

    // The first registration stands.
    const auto found = registry.Find("System.Core.dll");
    ASSERT_TRUE(found.has_value());
    // Still 8, the size from the first image, and not the 2 of the refused one.
    EXPECT_EQ(found->describedSize, described.size());
    EXPECT_EQ(registry.Count(), 1u);
}

TEST(MetadataRegistry, ConsistentModeIsNotOfferedAndRecordsNothing) {
    MetadataRegistry registry;
    const Bytes image = BuildMetadataImage("mscorlib.dll", described);
    EXPECT_EQ(registry.Register(image, MetadataMode::Consistent), LoadImageErrorCode::UnsupportedMode);
    // A value outside the enumeration gets the same answer as a known mode that is not supported.
    EXPECT_EQ(registry.Register(image, static_cast<MetadataMode>(7)), LoadImageErrorCode::UnsupportedMode);
    EXPECT_FALSE(registry.IsRegistered("mscorlib.dll"));
    // Had one of the refused calls recorded the image, this would answer AlreadyRegistered.
    EXPECT_EQ(registry.Register(image, MetadataMode::SuperSet), LoadImageErrorCode::Ok);
}

struct BadImage {
    const char* what;
    Bytes bytes;
    LoadImageErrorCode expected;
};

// Takes the bytes by value, so the caller's image stays intact and calls can be nested to change
// two positions.
Bytes Edited(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

Bytes Extended(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}

TEST(MetadataRegistry, AnswersANamedCodeForEachMalformedImage) {
    const Bytes good = BuildMetadataImage("abc", described);  // 51 bytes
    // Version and name length take two bytes each, the low one first: setting byte 5 to 1 gives
    // version 1 + 256 = 257, and bytes 0 and 1 give length 256. That length is refused as a name
    // before the end of the image is considered, while 200 is allowed as a length and so counts as
    // Truncated.
    const std::vector<BadImage> cases{
        {"empty", {}, LoadImageErrorCode::BadImageFormat},
        {"garbage", Bytes{0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5, 6, 7, 8}, LoadImageErrorCode::BadImageFormat},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, LoadImageErrorCode::BadImageFormat},
        {"magic prefix only", Bytes{'O', 'S', 'M'}, LoadImageErrorCode::BadImageFormat},
        {"wrong magic", Edited(good, 3, 'X'), LoadImageErrorCode::BadImageFormat},
        {"version 2", Edited(good, 4, 2), LoadImageErrorCode::UnsupportedVersion},
        {"version 0", Edited(good, 4, 0), LoadImageErrorCode::UnsupportedVersion},
        {"version 257", Edited(good, 5, 1), LoadImageErrorCode::UnsupportedVersion},
        {"name length 0", Edited(good, 6, 0), LoadImageErrorCode::InvalidName},
        {"name length 256", Edited(Edited(good, 6, 0), 7, 1), LoadImageErrorCode::InvalidName},
        {"name length beyond the end", Edited(good, 6, 200), LoadImageErrorCode::Truncated},
        {"control character in name", Edited(good, 9, '\t'), LoadImageErrorCode::InvalidName},
        {"non-ASCII name", Edited(good, 9, 0xC3), LoadImageErrorCode::InvalidName},
        {"trailing byte", Extended(good), LoadImageErrorCode::BadImageFormat},
    };
    for (const auto& c : cases) {
        // A new registry for each case, so no result can depend on an earlier one.
        MetadataRegistry registry;
        EXPECT_EQ(registry.Register(c.bytes, MetadataMode::SuperSet), c.expected) << c.what;
        EXPECT_EQ(registry.Count(), 0u) << c.what;
    }
}

TEST(MetadataRegistry, AnImageCutAnywhereAfterItsMagicIsTruncated) {
    const Bytes good = BuildMetadataImage("abc", described);
    // Starts at 4 because an image without its whole magic is BadImageFormat instead. The last
    // cut, 50 of 51 bytes, lacks a single byte of the hash.
    for (std::size_t length = 4; length < good.size(); ++length) {
        MetadataRegistry registry;
        const Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_EQ(registry.Register(cut, MetadataMode::SuperSet), LoadImageErrorCode::Truncated) << length;
    }
}

TEST(LoadImageErrorCode, SpellsEveryCodeByNameAndOthersAsNumbers) {
    const std::vector<std::pair<LoadImageErrorCode, std::string>> named{
        {LoadImageErrorCode::Ok, "Ok"},
        {LoadImageErrorCode::BadImageFormat, "BadImageFormat"},
        {LoadImageErrorCode::UnsupportedVersion, "UnsupportedVersion"},
        {LoadImageErrorCode::UnsupportedMode, "UnsupportedMode"},
        {LoadImageErrorCode::AlreadyRegistered, "AlreadyRegistered"},
        {LoadImageErrorCode::Truncated, "Truncated"},
        {LoadImageErrorCode::InvalidName, "InvalidName"},
    };
    for (const auto& [code, name] : named) {
        EXPECT_EQ(ToString(code), name);
        EXPECT_EQ(NameOrNumber(code), name);
    }
    EXPECT_EQ(static_cast<int>(LoadImageErrorCode::Ok), 0);
    // An unknown code has an empty name, and NameOrNumber then falls back to the signed decimal
    // value, so a message still shows which code came back.
    EXPECT_STREQ(ToString(static_cast<LoadImageErrorCode>(42)), "");
    EXPECT_EQ(NameOrNumber(static_cast<LoadImageErrorCode>(42)), "42");
    EXPECT_EQ(NameOrNumber(static_cast<LoadImageErrorCode>(-3)), "-3");
}

}  // namespace
}  // namespace Ostrel
