/*
 * Tests typed settings that register themselves by name when constructed and take their values
 * from a JSON file. SettingValues::Load checks the text against the registered settings and
 * returns a separate set of values, or throws SettingsError. ValueIn reads from such a set, while
 * Value reads from the current set, which holds defaults until SetCurrent is called. Both the
 * registry and the current set outlive a single test, so the settings are declared once for all
 * tests and a test that changes the current set must put it back.
 */
#include "ostrel/platform/engine/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/SettingRules.h"

namespace Ostrel {
namespace {

// The settings of a made-up layer, registered as a layer registers its own.
const Setting<std::string> host{"host", "cdn.example.invalid", SettingRules::HostName()};
// The Secret mark is what makes the text forms print <redacted> in place of the value.
const Setting<std::string> token{"token", "", SettingRules::Token(true), SettingSecrecy::Secret};
// With a null check only the fit to the type is tested, so 256 and -1 are refused because
// std::uint8_t cannot hold them.
const Setting<std::uint8_t> keyByte{"keyByte", 0xA7, {nullptr, "an integer from 0 to 255"}};
const Setting<int> offset{"offset", 0, {nullptr, "an integer"}};
const Setting<double> limit{"limit", 5.0, {[](double v) { return v > 0; }, "a number above 0"}};
// The rule is applied entry by entry, which lets an error name the position, as in sources[1].
const Setting<std::vector<std::string>> sources{"sources", {"https://a.example.org"}, SettingRules::ServerUrl()};

class SettingsTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    SettingsTest()
        : folder(std::filesystem::temp_directory_path() / ("ostrel-settings-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
    }
    ~SettingsTest() override { std::filesystem::remove_all(folder); }

    // Each call replaces the same settings.json, so a path returned earlier reads the newest text.
    std::filesystem::path Write(const std::string& text) {
        const std::filesystem::path path = folder / "settings.json";
        Files::WriteAtomically(path, text);
        return path;
    }

    // The message of the SettingsError that loading text raises.
    std::string LoadError(const std::string& text) {
        const auto path = Write(text);
        try {
            SettingValues::Load(path);
        } catch (const SettingsError& e) {
            return e.what();
        }
        // Reached only when Load did not throw. The failure must be recorded here, because callers
        // that check a secret is absent would be satisfied by the empty string returned next.
        ADD_FAILURE() << "no error for " << text;
        return "";
    }

    std::filesystem::path folder;
};

TEST_F(SettingsTest, FileOverridesOnlyWhatItNamesAndCurrentIsDefaultsUntilSet) {
    EXPECT_EQ(host.Value(), "cdn.example.invalid");
    EXPECT_EQ(sources.Value(), sources.Default());
    const auto values = SettingValues::Load(Write(R"({"keyByte": 0, "limit": 2.5, "token": "tok-123",
        "sources": ["https://time.example.org", "http://127.0.0.1:8081/t"]})"));
    // A 0 in the file counts as a value and replaces the default 0xA7; it is not taken for a
    // missing entry.
    EXPECT_EQ(keyByte.ValueIn(values), 0);
    EXPECT_EQ(limit.ValueIn(values), 2.5);
    EXPECT_EQ(token.ValueIn(values), "tok-123");
    EXPECT_EQ(sources.ValueIn(values).size(), 2u);
    EXPECT_EQ(host.ValueIn(values), host.Default());
    EXPECT_EQ(keyByte.Value(), 0xA7);  // not current yet
    SettingValues::SetCurrent(values);
    EXPECT_EQ(keyByte.Value(), 0);
    // An empty set brings the defaults back. Without this, later tests in the same process would
    // read 0 for keyByte.
    SettingValues::SetCurrent({});
    EXPECT_EQ(keyByte.Value(), 0xA7);
}

TEST_F(SettingsTest, BadFilesNameTheFileAndTheSetting) {
    struct Case {
        std::string text;
        const char* named;  // what the message must name besides the file
    };
    const Case cases[] = {
        {"{\"keyByte\": 1", "not valid JSON"},
        {"[1, 2]", "one JSON object"},
        {R"({"keyByte": 1e400})", "not valid JSON"},
        {std::string(1000, '['), "deeper than 512 levels"},
        {R"({"keyBite": 1})", "unknown setting 'keyBite'"},
        {R"({"keyByte": 256})", "keyByte"},
        {R"({"keyByte": -1})", "keyByte"},
        {R"({"keyByte": 1.5})", "keyByte"},
        {R"({"keyByte": "7"})", "keyByte"},
        // Past the signed 64-bit range: not -1 and -2, as the JSON library's wrap would read them.
        {R"({"offset": 18446744073709551615})", "offset"},
        {R"({"offset": 18446744073709551614})", "offset"},
        {R"({"offset": 2147483648})", "offset"},
        {R"({"limit": 0})", "limit"},
        {R"({"limit": "5"})", "limit"},
        {R"({"host": "https://cdn.example.org/x"})", "host"},
        {R"({"sources": "https://a.example.org"})", "sources"},
        {R"({"sources": ["https://a.example.org", 5]})", "sources[1]"},
        {R"({"sources": ["https://a.example.org", "http://public.example.org"]})", "sources[1]"},
    };
    // An empty list is a value like any other (a layer that needs entries says so in its rule).
    EXPECT_TRUE(sources.ValueIn(SettingValues::Load(Write(R"({"sources": []})"))).empty());
    for (const Case& c : cases) {
        const std::string message = LoadError(c.text);
        EXPECT_NE(message.find("settings.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << c.text << " -> " << message;
    }
    const auto missing = folder / "absent.json";
    EXPECT_THROW(
        {
            try {
                SettingValues::Load(missing);
            } catch (const SettingsError& e) {
                EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos) << e.what();
                // Rethrown so that EXPECT_THROW still sees the exception after its message has
                // been checked.
                throw;
            }
        },
        SettingsError);
}

TEST_F(SettingsTest, SecretNeverAppearsInTextForms) {
    const auto values = SettingValues::Load(Write(R"({"token": "s3cr3t-value"})"));
    const std::string text = values.RedactedText();
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
    EXPECT_NE(text.find("\"token\": \"<redacted>\""), std::string::npos) << text;
    // The text also lists settings the file does not name, here host with its default.
    EXPECT_NE(text.find("\"host\": \"cdn.example.invalid\""), std::string::npos) << text;
    std::ostringstream streamed;
    streamed << values;
    EXPECT_EQ(streamed.str().find("s3cr3t"), std::string::npos);
    // GoogleTest prints values this way in failure messages, so a failing assertion must not show
    // the token either.
    EXPECT_EQ(::testing::PrintToString(values).find("s3cr3t"), std::string::npos);

    // Nor in the messages of files that hold a bad or half-written token.
    EXPECT_EQ(LoadError(R"({"token": "s3cr3t value"})").find("s3cr3t"), std::string::npos);
    // The text ends inside the string, so this checks that a parse error does not quote what was
    // read so far.
    EXPECT_EQ(LoadError(R"({"token": "s3cr3t)").find("s3cr3t"), std::string::npos);
    EXPECT_EQ(LoadError(R"({"token": 12345678})").find("12345678"), std::string::npos);
}

TEST_F(SettingsTest, AProgramThatReadsPartOfTheFilePassesOverOtherLayersSettings) {
    const auto path = Write(R"({"otherLayersSetting": 1, "keyByte": 3})");
    EXPECT_THROW(SettingValues::Load(path), SettingsError);
    const auto values = SettingValues::Load(path, SettingValues::Unknown::Skipped);
    EXPECT_EQ(keyByte.ValueIn(values), 3);
    // A skipped name is left out of the set altogether, so it does not appear in the text form.
    EXPECT_EQ(values.RedactedText().find("otherLayersSetting"), std::string::npos);
    // LoadError uses the strict form of Load. The message must still name keyByte, whose 300 is
    // above 255, although an unknown name comes first in the text.
    EXPECT_NE(LoadError(R"({"otherLayersSetting": 1, "keyByte": 300})").find("keyByte"), std::string::npos);
}

TEST_F(SettingsTest, ANameRegisteredTwiceIsRefused) {
    // The name is taken by the namespace-scope host, so the constructor throws and the first
    // registration keeps its default.
    EXPECT_THROW(Setting<std::string>("host", "other.example.invalid"), SettingsError);
    EXPECT_EQ(host.Value(), "cdn.example.invalid");
}

}  // namespace
}  // namespace Ostrel
