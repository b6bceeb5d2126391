#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/hotupdate/CodeModule.h"
#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/CodeModulePackage.h"
#include "ostrel/platform/hotupdate/SigningKey.h"
#include "tests/platform/hotupdate/TestFiles.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace Ostrel {
namespace {

using Testing::Bytes;

// Each test runs in its own process, so a module loaded here is loaded nowhere else.
class CodeModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        markPath = dir.Path() / "mark";
        // Must be set before any load, because the initialisers run inside Load and find the mark
        // file through this variable. If an ASSERT fails here, googletest skips the test body.
        ASSERT_EQ(::setenv("OSTREL_TEST_MODULE_MARK", markPath.c_str(), 1), 0);
        module = Files::ReadAll(OSTREL_TEST_MODULE_PATH);
        ASSERT_GT(module.size(), 64u);
    }

    // A missing file reads as empty text, so an empty mark means that no initialiser has written
    // to it.
    std::string Mark() const {
        return std::filesystem::exists(markPath) ? Files::ReadAllText(markPath) : std::string();
    }

    // Expects Load to throw an error of the given kind whose text contains messagePart. Call it
    // only before a successful load in the same test: it also demands an empty mark, and the lines
    // of earlier loads stay in the file.
    void ExpectRefused(const Bytes& package, std::span<const std::uint8_t, PublicKeySize> key, CodeModuleErrorKind kind,
                       const std::string& messagePart) {
        try {
            CodeModule::Load(package, key);
            ADD_FAILURE() << "loaded although it should have been refused: " << messagePart;
        } catch (const CodeModuleError& error) {
            EXPECT_EQ(error.Kind(), kind) << error.what();
            EXPECT_NE(std::string(error.what()).find(messagePart), std::string::npos) << error.what();
        }
        EXPECT_EQ(Mark(), "") << "code of a refused module ran";
    }

    Testing::TempDir dir;
    std::filesystem::path markPath;
    Bytes module;
    // googletest builds a new fixture object for each test, so each test signs with a fresh pair.
    SigningKeyPair keys = GenerateSigningKeyPair();
};

TEST_F(CodeModuleTest, SignedModuleLoadsAndRunsItsInitialisers) {
    const Bytes package = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    const CodeModule loaded = CodeModule::Load(package, keys.publicKey);

    EXPECT_EQ(Mark(), "first\n");
    EXPECT_EQ(loaded.Name(), "HotUpdate.dll");
    std::array<std::uint8_t, 32> hash{};
    // The hash covers the shared object alone, not the package around it.
    crypto_hash_sha256(hash.data(), module.data(), module.size());
    EXPECT_EQ(loaded.Sha256(), hash);

    using TagFunction = const char* (*)();
    const auto tag = reinterpret_cast<TagFunction>(loaded.Symbol("OstrelTestModuleTag"));
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag(), "first");
    // An unknown symbol answers null instead of throwing, so a caller must test the pointer before
    // calling through it.
    EXPECT_EQ(loaded.Symbol("NoSuchSymbol"), nullptr);
}

TEST_F(CodeModuleTest, AcceptsThePublicKeyAsHexText) {
    const Bytes package = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    std::string hex = ToHex(keys.publicKey);
    for (char& c : hex) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Capital digits are accepted, and so is whitespace before and after the key.
    EXPECT_EQ(CodeModule::Load(package, " " + hex + "\n").Name(), "HotUpdate.dll");
    EXPECT_EQ(Mark(), "first\n");
}

TEST_F(CodeModuleTest, RefusesMalformedHexKeysBeforeLookingAtTheModule) {
    const Bytes package = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    const std::string hex = ToHex(keys.publicKey);
    const std::string noKey = "no module-signing public key is configured";
    const std::string notHex = "64 hexadecimal digits";
    // A key is 32 bytes, hence 64 digits. The last four cases have 62 digits, 66 digits, 64
    // characters ending in a g, and 64 characters with a space among them. Whitespace is dropped
    // at the ends only, so that last one is malformed although its length is right.
    for (const auto& [bad, says] : std::vector<std::pair<std::string, std::string>>{{std::string(), noKey},
                                                                                    {" \n", noKey},
                                                                                    {hex.substr(2), notHex},
                                                                                    {hex + "00", notHex},
                                                                                    {hex.substr(1) + "g", notHex},
                                                                                    {hex.substr(2) + " 0", notHex}}) {
        try {
            CodeModule::Load(package, bad);
            ADD_FAILURE() << "accepted key text '" << bad << "'";
        } catch (const CodeModuleError& error) {
            EXPECT_EQ(error.Kind(), CodeModuleErrorKind::InvalidPublicKey) << bad;
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(Mark(), "");
}

TEST_F(CodeModuleTest, NothingOfATamperedOrUnverifiableModuleRuns) {
    const Bytes good = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    // The signature fills bytes 8 to 71, the name starts at byte 74 and the shared object follows
    // it directly. With the 13 characters of this name it starts at byte 87.
    const std::size_t soStart = 74 + std::string("HotUpdate.dll").size();
    const auto flipped = [&](std::size_t at) {
        // Changes a copy, so the intact package stays available for the next case. at() throws if
        // the position lies outside the package.
        Bytes bytes = good;
        bytes.at(at) ^= 0x01;
        return bytes;
    };

    // One byte of the shared object: its ELF header, its middle and its last byte.
    ExpectRefused(flipped(soStart), keys.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    ExpectRefused(flipped(soStart + module.size() / 2), keys.publicKey, CodeModuleErrorKind::SignatureMismatch,
                  "signature does not match");
    ExpectRefused(flipped(good.size() - 1), keys.publicKey, CodeModuleErrorKind::SignatureMismatch,
                  "signature does not match");
    // The signature itself, and the signed name.
    ExpectRefused(flipped(8), keys.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    ExpectRefused(flipped(71), keys.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    ExpectRefused(flipped(74), keys.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    // Bytes added or removed at the end.
    Bytes longer = good;
    longer.push_back(0);
    ExpectRefused(longer, keys.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    // A module that lost its last byte shows up as a mismatch, not as Truncated, because the
    // signature covers the contents to the end. Truncated is the answer for packages that end
    // within the header.
    ExpectRefused(Bytes(good.begin(), good.end() - 1), keys.publicKey, CodeModuleErrorKind::SignatureMismatch,
                  "signature does not match");
    // Another signer's key.
    const SigningKeyPair other = GenerateSigningKeyPair();
    // Both directions are tried: the package with a foreign public key, then a package from the
    // other signer with the expected key.
    ExpectRefused(good, other.publicKey, CodeModuleErrorKind::SignatureMismatch, "signature does not match");
    ExpectRefused(BuildCodeModulePackage("HotUpdate.dll", module, other.secretKey), keys.publicKey,
                  CodeModuleErrorKind::SignatureMismatch, "signature does not match");
}

TEST_F(CodeModuleTest, RefusesKeysThatProveNothing) {
    const Bytes good = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    const PublicKey zero{};
    ExpectRefused(good, zero, CodeModuleErrorKind::InvalidPublicKey, "all zeros");
    PublicKey smallOrder{};  // the identity point
    // Ed25519 stores the y coordinate with its lowest byte first, so this is y = 1. With the
    // identity as the key, the signature equation no longer depends on the message, and a match
    // would say nothing about the contents.
    smallOrder[0] = 1;
    ExpectRefused(good, smallOrder, CodeModuleErrorKind::InvalidPublicKey, "not a valid Ed25519 public key");
    EXPECT_THROW(CodeModule::Load(good, std::string(64, '0')), CodeModuleError);
    EXPECT_EQ(Mark(), "");
}

TEST_F(CodeModuleTest, NamesTheCauseOfAMalformedPackage) {
    const Bytes good = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    Bytes wrongMagic = good;
    wrongMagic[0] = 'X';
    ExpectRefused(wrongMagic, keys.publicKey, CodeModuleErrorKind::BadMagic, "bad magic");
    // A bare shared object begins with the ELF magic, so it is refused as no package at all before
    // any signature is considered.
    ExpectRefused(module, keys.publicKey, CodeModuleErrorKind::BadMagic, "bad magic");
    ExpectRefused({}, keys.publicKey, CodeModuleErrorKind::BadMagic, "bad magic");
    Bytes wrongVersion = good;
    // The version sits right behind the four magic bytes, and the message repeats the number found
    // there.
    wrongVersion[4] = 2;
    ExpectRefused(wrongVersion, keys.publicKey, CodeModuleErrorKind::UnsupportedVersion,
                  "unsupported format version 2");
    ExpectRefused(Bytes(good.begin(), good.begin() + 6), keys.publicKey, CodeModuleErrorKind::Truncated, "truncated");
    // One byte short of the 74 that come before the name.
    ExpectRefused(Bytes(good.begin(), good.begin() + 73), keys.publicKey, CodeModuleErrorKind::Truncated, "truncated");
}

TEST_F(CodeModuleTest, ASignedPackageThatIsNoSharedObjectReportsTheLoaderError) {
    // The signature over these bytes is valid, so the load gets as far as dlopen, whose own error
    // must reach the caller along with the module name.
    const Bytes notElf(4096, 0x5A);
    const Bytes package = BuildCodeModulePackage("Broken.dll", notElf, keys.secretKey);
    ExpectRefused(package, keys.publicKey, CodeModuleErrorKind::LoadFailed,
                  "code module 'Broken.dll': dlopen failed: ");
}

TEST_F(CodeModuleTest, LoadingAModuleAgainAnswersTheLoadedOne) {
    const Bytes package = BuildCodeModulePackage("HotUpdate.dll", module, keys.secretKey);
    const CodeModule first = CodeModule::Load(package, keys.publicKey);
    // Same name and same contents: the module already loaded is answered, its initialisers do not
    // run again, and its symbols keep their addresses.
    const CodeModule second = CodeModule::Load(package, keys.publicKey);
    EXPECT_EQ(Mark(), "first\n");
    EXPECT_EQ(first.Symbol("OstrelTestModuleTag"), second.Symbol("OstrelTestModuleTag"));
}

TEST_F(CodeModuleTest, SeveralModulesLoadSideBySideAndNamesStayUnique) {
    const Bytes otherModule = Files::ReadAll(OSTREL_TEST_OTHER_MODULE_PATH);
    const CodeModule first =
        CodeModule::Load(BuildCodeModulePackage("First.dll", module, keys.secretKey), keys.publicKey);
    const CodeModule second =
        CodeModule::Load(BuildCodeModulePackage("Second.dll", otherModule, keys.secretKey), keys.publicKey);
    EXPECT_EQ(Mark(), "first\nsecond\n");

    using TagFunction = const char* (*)();
    // Both modules export the same symbol name, so each lookup must stay within its own module and
    // not find the other's function.
    EXPECT_STREQ(reinterpret_cast<TagFunction>(first.Symbol("OstrelTestModuleTag"))(), "first");
    EXPECT_STREQ(reinterpret_cast<TagFunction>(second.Symbol("OstrelTestModuleTag"))(), "second");

    try {
        // The signature is valid, but the name belongs to other contents. This is what separates a
        // conflict from a repeated load, which would succeed.
        CodeModule::Load(BuildCodeModulePackage("First.dll", otherModule, keys.secretKey), keys.publicKey);
        ADD_FAILURE() << "a second module named First.dll was loaded";
    } catch (const CodeModuleError& error) {
        EXPECT_EQ(error.Kind(), CodeModuleErrorKind::NameConflict) << error.what();
    }
    EXPECT_EQ(Mark(), "first\nsecond\n");
}

// The longest name the format carries loads like any other.
TEST_F(CodeModuleTest, ModuleWithTheLongestNameLoads) {
    // 251 + 4 = 255 characters.
    const std::string name = std::string(251, 'm') + ".dll";
    const CodeModule loaded = CodeModule::Load(BuildCodeModulePackage(name, module, keys.secretKey), keys.publicKey);
    EXPECT_EQ(Mark(), "first\n");
    EXPECT_NE(loaded.Symbol("OstrelTestModuleTag"), nullptr);
}

TEST(CodeModulePackage, RefusesWhatItCannotCarry) {
    const SigningKeyPair keys = GenerateSigningKeyPair();
    // The module is a single byte here, so the empty name is what gets refused; the next line
    // turns this round with a good name and no contents.
    EXPECT_THROW(BuildCodeModulePackage("", Bytes{1}, keys.secretKey), std::invalid_argument);
    EXPECT_THROW(BuildCodeModulePackage("Empty.dll", Bytes{}, keys.secretKey), std::invalid_argument);
}

TEST(SecretKey, RejectsDamagedKeyBytes) {
    const SigningKeyPair keys = GenerateSigningKeyPair();
    const auto bytes = keys.secretKey.Bytes();
    EXPECT_EQ(SecretKey::FromBytes(bytes).GetPublicKey(), keys.publicKey);

    Bytes damaged(bytes.begin(), bytes.end());
    // One flipped bit leaves the length right, so the refusal has to come from checking the
    // contents. The case after it keeps 32 undamaged bytes and fails because the rest is missing.
    damaged[40] ^= 0x80;
    EXPECT_THROW(SecretKey::FromBytes(damaged), std::invalid_argument);
    EXPECT_THROW(SecretKey::FromBytes(Bytes(bytes.begin(), bytes.begin() + 32)), std::invalid_argument);
}

}  // namespace
}  // namespace Ostrel
