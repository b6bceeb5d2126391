/*
 * Pins down which setting values are built in, which ones SettingValues::Parse accepts and which
 * it refuses with a SettingsError. A setting object answers Default() for the built-in value,
 * ValueIn() for a given set of values and Value() for the set installed by
 * SettingValues::SetCurrent. The tests of time sources and backend addresses ask a parsed set
 * directly; the rules test installs one and has to put an empty set back, since the current values
 * are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ostrel/boot/BootSettings.h"
#include "ostrel/foundation/FoundationSettings.h"
#include "ostrel/game/GameSettings.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/engine/Settings.h"

// The one settings file of the player: every layer's settings, under today's names.
namespace {

// LocalContentUrl() is put together from the current values rather than from defaults, so this
// test also relies on no earlier test leaving its own values installed.
TEST(SettingsFile, DefaultsAreDocumentedValuesWithoutSecret) {
    EXPECT_EQ(BootSettings::contentDeliveryHost.Default(), "cdn.example.invalid");
    EXPECT_EQ(BootSettings::testDeviceId.Default().size(), 32u);
    EXPECT_EQ(BootSettings::LocalContentUrl(), "http://127.0.0.1:8080/Tessarvault");
    EXPECT_EQ(BootSettings::moduleSigningPublicKey.Default(), "");
    EXPECT_EQ(FoundationSettings::saveFileKey.Default(), 167);
    EXPECT_EQ(Ostrel::BackendSettings::clientToken.Default(), "");
    EXPECT_EQ(Ostrel::BackendSettings::gamePlatformClientId.Default(), "");
    EXPECT_EQ(Ostrel::BackendSettings::backendServer.Default(), "");  // the embedded backend
    EXPECT_EQ(Ostrel::BackendSettings::onlineTimeLimitSeconds.Default(), 5.0);
    EXPECT_TRUE(GameSettings::networkTimeSources.Default().empty());
}

TEST(SettingsFile, SampleFileHoldsEverySettingAtItsDefault) {
    // Found from this source file's path: two folders up from tests/player, then samples. The
    // sources must still be where they were compiled.
    const auto sample = std::filesystem::path(__FILE__).parent_path() / "../../samples/settings.json";
    EXPECT_EQ(Ostrel::SettingValues::Load(sample).RedactedText(), Ostrel::SettingValues().RedactedText());
}

TEST(SettingsFile, EachLayersRulesHold) {
    struct Case {
        const char* setting;
        // Kept as JSON text so that one table can hold strings, numbers and arrays: 0 is a number,
        // while "5" in quotes is a string and is refused for a setting in seconds.
        const char* value;  // as JSON
    };
    // The odd addresses target lenient number reading: strtol, for one, takes a sign, leading
    // zeros and a leading blank, so 127.-1.-0.-9 would pass as four numbers. Other rows sit just
    // past a limit, such as 256 for an octet or 601 for seconds.
    const Case refused[] = {
        {"testDeviceId", R"("0123456789ABCDEF0123456789ABCDEF")"},
        {"testDeviceId", R"("0123")"},
        {"localContentServer", R"("8.8.8.8")"},
        {"localContentServer", R"("127.0.0")"},
        {"localContentServer", R"("127.-1.-0.-9")"},
        {"localContentServer", R"("127.+1.0.9")"},
        {"localContentServer", R"("127.01.0.9")"},
        {"localContentServer", R"(" 127.1.0.9")"},
        {"backendServer", R"("http://127.-1.0.1/")"},
        {"backendServer", R"("https://127.-1.0.1/")"},
        {"backendServer", R"("http://127.0.0.256/")"},
        {"backendServer", R"("http://127.0.0.1:-80/")"},
        {"backendServer", R"("http://127.0.0.1:80x/")"},
        {"backendServer", R"("http://[127.0.0.1/")"},
        {"backendServer", R"("http://[127.0.0.1]x/")"},
        {"backendServer", R"("https://-a.example.org/")"},
        {"contentRequestSilenceSeconds", "0"},
        {"contentRequestSilenceSeconds", "601"},
        {"contentRequestSilenceSeconds", R"("5")"},
        {"contentDeliveryHost", R"("https://cdn.example.org/x")"},
        {"contentBucketId", R"("a/b")"},
        {"moduleSigningPublicKey", R"("abc")"},
        {"saveFileKey", "256"},
        {"gamePlatformClientId", R"("ostrel-sample-client")"},
        {"gamePlatformClientId", R"("ABCDEFGHIJ01234567")"},
        {"gamePlatformClientId", R"("abcdefghij0123456")"},
        {"clientToken", R"("short")"},
        {"clientToken", R"("tok123tok123tok123tok123tok123tok123tok-")"},
        {"onlineTimeLimitSeconds", "0"},
        {"onlineTimeLimitSeconds", "601"},
        {"onlineTimeLimitSeconds", R"("5")"},
        {"backendServer", R"("http://backend.example.org")"},
        {"backendServer", R"("ftp://backend.example.org")"},
        {"backendServer", R"("ftp://127.0.0.1")"},
        {"networkTimeSources", R"("https://a.example.org")"},
        {"networkTimeSources", R"(["https://a.example.org", 5])"},
        {"networkTimeSources", R"(["ftp://a.example.org"])"},
        {"networkTimeSources", R"(["{backendServer}x"])"},
        {"networkTimeSources", R"(["{contentServer}/t"])"},
    };
    for (const Case& c : refused) {
        // One setting per parse, so a refusal can come from no other value.
        const auto values = nlohmann::json::object({{c.setting, nlohmann::json::parse(c.value)}});
        try {
            Ostrel::SettingValues::Parse(values, "test");
            // Reached only when Parse returned normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << c.setting << " = " << c.value << " was accepted";
        } catch (const Ostrel::SettingsError& e) {
            // The message has to name the setting, or a player could not tell which entry of the
            // file to correct.
            EXPECT_NE(std::string(e.what()).find(c.setting), std::string::npos) << e.what();
        }
    }
    // Near misses of the refused rows: the token has the same 40 characters except for its last, X
    // instead of a hyphen, and the client id has 18 characters where the refused one has 17. The
    // key shows that hex digits of both cases are taken.
    const auto accepted = Ostrel::SettingValues::Parse(
        {{"localContentServer", "127.0.0.7"},
         {"moduleSigningPublicKey", "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff"},
         {"clientToken", "tok123tok123tok123tok123tok123tok123tokX"},
         {"gamePlatformClientId", "abcdefghij01234567"},
         {"onlineTimeLimitSeconds", 0.25}},
        "test");
    Ostrel::SettingValues::SetCurrent(accepted);
    EXPECT_EQ(BootSettings::LocalContentUrl(), "http://127.0.0.7:8080/Tessarvault");
    EXPECT_EQ(Ostrel::BackendSettings::gamePlatformClientId.Value(), "abcdefghij01234567");
    EXPECT_EQ(Ostrel::BackendSettings::onlineTimeLimitSeconds.Value(), 0.25);
    // EXPECT checks carry on after a failure, so this reset is reached even when one of them
    // fails.
    Ostrel::SettingValues::SetCurrent({});
}

// Looser than the rule for backendServer, which refuses plain http to a host such as
// backend.example.org. The placeholder must stand alone or be followed by a path:
// "{backendServer}/time" passes, "{backendServer}x" does not.
TEST(SettingsFile, TimeSourcesMayBePlainHttpAnywhereOrNameTheBackend) {
    const std::vector<std::string> sources = {"https://time.example.org", "http://127.0.0.1:8081/t",
                                              "http://time.example.org", "{backendServer}", "{backendServer}/time"};
    const auto values = Ostrel::SettingValues::Parse({{"networkTimeSources", sources}}, "test");
    // The placeholder comes back unexpanded; the setting holds the text as written.
    EXPECT_EQ(GameSettings::networkTimeSources.ValueIn(values), sources);
    EXPECT_TRUE(GameSettings::networkTimeSources
                    .ValueIn(Ostrel::SettingValues::Parse({{"networkTimeSources", nlohmann::json::array()}}, "test"))
                    .empty());
}

// The accepted side of the rule; the refused addresses are in the table of the rules test.
// ValueIn() must give the text back unchanged, with or without a final slash.
TEST(SettingsFile, PlainHttpOnlyToPrivateOrLoopbackAddresses) {
    for (const char* url :
         {"http://127.0.0.1:8080/", "http://127.2.3.4", "http://127.0.0.1:8080/api", "http://127.0.0.1/",
          "http://localhost:9000", "https://127.0.0.1:443/", "https://backend.example.org/x"}) {
        const auto values = Ostrel::SettingValues::Parse({{"backendServer", url}}, "test");
        EXPECT_EQ(Ostrel::BackendSettings::backendServer.ValueIn(values), url);
    }
}

}  // namespace
