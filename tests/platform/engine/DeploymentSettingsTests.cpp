/*
 * Checks how DeploymentSettings loads, validates and prints a JSON settings file. The helpers
 * write a test's text to one file in a temporary folder and load it back: accepted text is
 * compared field by field, and refused text must raise a SettingsError that names the file and
 * what is wrong. A setting that the file leaves out keeps its default, while a bad value or an
 * unknown name fails the load as a whole. The client token must not show up in printed forms or in
 * error messages.
 */
#include "platform/engine/DeploymentSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Ostrel {
namespace {

class DeploymentSettingsTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    DeploymentSettingsTest()
        : folder_(std::filesystem::temp_directory_path() / ("ostrel-settings-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~DeploymentSettingsTest() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Write(const std::string& text) {
        const std::filesystem::path path = folder_ / "settings.json";
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the path is handed back; a second call replaces the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The message of the SettingsError that loading text raises.
    std::string LoadError(const std::string& text) {
        const auto path = Write(text);
        try {
            DeploymentSettings::Load(path);
        } catch (const SettingsError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error for " << text;
        return "";
    }

    std::filesystem::path folder_;
};

TEST_F(DeploymentSettingsTest, DefaultsAreDocumentedValuesWithoutSecret) {
    const DeploymentSettings d = DeploymentSettings::Defaults();
    EXPECT_EQ(d.contentDeliveryHost, "cdn.example.invalid");
    EXPECT_EQ(d.testDeviceId.size(), 32u);
    EXPECT_EQ(d.LocalContentUrl(), "http://192.168.1.100:8080/Tessarvault");
    EXPECT_EQ(d.clientToken, "");
    EXPECT_EQ(d.gamePlatformClientId, "");
    EXPECT_EQ(d.backendServer, "");  // the embedded backend
    EXPECT_EQ(d.onlineTimeLimitSeconds, 5.0);
    EXPECT_EQ(d.moduleSigningPublicKey, "");
    EXPECT_EQ(d.saveFileKey, 167);
    ASSERT_EQ(d.networkTimeSources.size(), 9u);
    for (const auto& source : d.networkTimeSources) EXPECT_TRUE(source.starts_with("https://")) << source;
}

TEST_F(DeploymentSettingsTest, SampleFileHoldsTheDefaults) {
    // Built from the path the compiler saw for this source file, three folders up, and not from
    // the working directory. A changed default has to be changed in the sample as well, or the
    // comparison fails.
    const auto sample = std::filesystem::path(__FILE__).parent_path() / "../../../samples/settings.json";
    EXPECT_EQ(DeploymentSettings::Load(sample), DeploymentSettings::Defaults());
}

TEST_F(DeploymentSettingsTest, FileOverridesOnlyWhatItNames) {
    const auto s = DeploymentSettings::Load(Write(R"({
        "saveFileKey": 0, "localContentServer": "10.0.0.7", "clientToken": "tok123tok123tok123tok123tok123tok123tokX",
        "gamePlatformClientId": "abcdefghij01234567", "onlineTimeLimitSeconds": 0.25,
        "networkTimeSources": ["https://time.example.org", "http://127.0.0.1:8081/t"],
        "moduleSigningPublicKey": "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff"})"));
    // 0 is the lowest key accepted, and it must not be mistaken for a missing setting, which would
    // give 167.
    EXPECT_EQ(s.saveFileKey, 0);
    // Only the address is replaced; port 8080 and the path stay part of the built URL.
    EXPECT_EQ(s.LocalContentUrl(), "http://10.0.0.7:8080/Tessarvault");
    EXPECT_EQ(s.clientToken, "tok123tok123tok123tok123tok123tok123tokX");
    EXPECT_EQ(s.gamePlatformClientId, "abcdefghij01234567");
    EXPECT_EQ(s.onlineTimeLimitSeconds, 0.25);
    EXPECT_EQ(s.networkTimeSources.size(), 2u);
    EXPECT_EQ(s.moduleSigningPublicKey.size(), 64u);
    EXPECT_EQ(s.backendServer, DeploymentSettings::Defaults().backendServer);
}

TEST_F(DeploymentSettingsTest, BadFilesNameTheFileAndTheSetting) {
    struct Case {
        std::string text;
        const char* named;  // what the message must name besides the file
    };
    // The number 1e400 is too large for a double and counts as bad JSON; 1000 open brackets pass
    // the nesting limit before their missing ends matter. A host written as digits and dots must
    // be a full IPv4 address, with https too, so 127.-1.0.1 is not taken for a name. The
    // clientToken that ends in a dash has the right 40 characters and fails on the dash alone.
    const Case cases[] = {
        {"{\"saveFileKey\": 1", "not valid JSON"},
        {"[1, 2]", "one JSON object"},
        {R"({"saveFileKey": 1e400})", "not valid JSON"},
        {std::string(1000, '['), "deeper than 512 levels"},
        {R"({"saveFileKee": 1})", "saveFileKee"},
        {R"({"saveFileKey": 256})", "saveFileKey"},
        {R"({"saveFileKey": -1})", "saveFileKey"},
        {R"({"saveFileKey": 1.5})", "saveFileKey"},
        {R"({"saveFileKey": "7"})", "saveFileKey"},
        {R"({"testDeviceId": "0123456789ABCDEF0123456789ABCDEF"})", "testDeviceId"},
        {R"({"testDeviceId": "0123"})", "testDeviceId"},
        {R"({"localContentServer": "8.8.8.8"})", "localContentServer"},
        {R"({"localContentServer": "192.168.1"})", "localContentServer"},
        {R"({"localContentServer": "10.-1.-0.-9"})", "localContentServer"},
        {R"({"localContentServer": "10.+1.0.9"})", "localContentServer"},
        {R"({"localContentServer": "10.01.0.9"})", "localContentServer"},
        {R"({"localContentServer": " 10.1.0.9"})", "localContentServer"},
        {R"({"backendServer": "http://127.-1.0.1/"})", "backendServer"},
        {R"({"backendServer": "https://127.-1.0.1/"})", "backendServer"},
        {R"({"backendServer": "http://127.0.0.256/"})", "backendServer"},
        {R"({"backendServer": "http://10.0.0.1:-80/"})", "backendServer"},
        {R"({"backendServer": "http://[::2]:8080/"})", "backendServer"},
        {R"({"backendServer": "http://[::1/"})", "backendServer"},
        {R"({"backendServer": "http://[::1]x/"})", "backendServer"},
        {R"({"backendServer": "https://-a.example.org/"})", "backendServer"},
        {R"({"contentDeliveryHost": "https://cdn.example.org/x"})", "contentDeliveryHost"},
        {R"({"contentBucketId": "a/b"})", "contentBucketId"},
        {R"({"gamePlatformClientId": "ostrel-sample-client"})", "gamePlatformClientId"},
        {R"({"gamePlatformClientId": "ABCDEFGHIJ01234567"})", "gamePlatformClientId"},
        {R"({"gamePlatformClientId": "abcdefghij0123456"})", "gamePlatformClientId"},
        {R"({"clientToken": "short"})", "clientToken"},
        {R"({"clientToken": "tok123tok123tok123tok123tok123tok123tok-"})", "clientToken"},
        {R"({"onlineTimeLimitSeconds": 0})", "onlineTimeLimitSeconds"},
        {R"({"onlineTimeLimitSeconds": 601})", "onlineTimeLimitSeconds"},
        {R"({"onlineTimeLimitSeconds": "5"})", "onlineTimeLimitSeconds"},
        {R"({"backendServer": "http://backend.example.org"})", "backendServer"},
        {R"({"backendServer": "ftp://10.0.0.1"})", "backendServer"},
        {R"({"networkTimeSources": []})", "networkTimeSources"},
        {R"({"networkTimeSources": "https://a.example.org"})", "networkTimeSources"},
        {R"({"networkTimeSources": ["https://a.example.org", 5]})", "networkTimeSources[1]"},
        {R"({"moduleSigningPublicKey": "abc"})", "moduleSigningPublicKey"},
        {R"({"contentRequestSilenceSeconds": 0})", "contentRequestSilenceSeconds"},
        {R"({"contentRequestSilenceSeconds": 601})", "contentRequestSilenceSeconds"},
        {R"({"contentRequestSilenceSeconds": "5"})", "contentRequestSilenceSeconds"},
    };
    for (const Case& c : cases) {
        const std::string message = LoadError(c.text);
        EXPECT_NE(message.find("settings.json"), std::string::npos) << message;
        // For a list the message gives the index from zero, so the number 5 in second place is
        // reported as networkTimeSources[1].
        EXPECT_NE(message.find(c.named), std::string::npos) << c.text << " -> " << message;
    }
}

TEST_F(DeploymentSettingsTest, PlainHttpOnlyToPrivateOrLoopbackAddresses) {
    // Plain http passes for loopback, for private ranges such as 10.x and fd00::, and for
    // localhost by name; https passes for public hosts too. The table above has the other side:
    // http to [::2] or to backend.example.org is refused.
    for (const char* url : {"http://127.0.0.1:8080/", "http://10.2.3.4", "http://[::1]:8080/api", "http://[fd00::5]/",
                            "http://localhost:9000", "https://[2001:db8::1]:443/", "https://backend.example.org/x"}) {
        const auto path = Write(std::string(R"({"backendServer": ")") + url + "\"}");
        EXPECT_EQ(DeploymentSettings::Load(path).backendServer, url);
    }
}

TEST_F(DeploymentSettingsTest, MissingFileNamesIt) {
    try {
        DeploymentSettings::Load(folder_ / "absent.json");
        FAIL();
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
    }
}

TEST_F(DeploymentSettingsTest, SecretNeverAppearsInTextForms) {
    auto s = DeploymentSettings::Load(Write(R"({"clientToken": "s3cr3tvalue0s3cr3tvalue0s3cr3tvalue0abcd"})"));
    // The token is 40 characters long so that it loads; the search for its first six would also
    // find a shortened or partly masked form.
    const std::string text = s.RedactedText();
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
    // The setting must still be listed, with a placeholder, so leaving it out would fail too.
    EXPECT_NE(text.find("\"clientToken\": \"<redacted>\""), std::string::npos) << text;
    std::ostringstream streamed;
    streamed << s;
    EXPECT_EQ(streamed.str().find("s3cr3t"), std::string::npos);
    // GoogleTest prints values this way when an assertion fails, so the token would otherwise
    // reach test logs.
    EXPECT_EQ(::testing::PrintToString(s).find("s3cr3t"), std::string::npos);

    // Nor in the messages of files that hold a bad or half-written token.
    EXPECT_EQ(LoadError(R"({"clientToken": "s3cr3t value"})").find("s3cr3t"), std::string::npos);
    // The string is not closed, so this is a JSON error, whose message may not quote the text it
    // stopped at.
    EXPECT_EQ(LoadError(R"({"clientToken": "s3cr3t)").find("s3cr3t"), std::string::npos);
    EXPECT_EQ(LoadError(R"({"clientToken": 12345678})").find("12345678"), std::string::npos);
}

TEST_F(DeploymentSettingsTest, CurrentIsDefaultsUntilSet) {
    // The current settings are shared by the whole process and are not restored at the end, so
    // this holds only while no earlier test in the process has called SetCurrent.
    EXPECT_EQ(DeploymentSettings::Current(), DeploymentSettings::Defaults());
    DeploymentSettings s = DeploymentSettings::Defaults();
    s.saveFileKey = 3;
    DeploymentSettings::SetCurrent(s);
    EXPECT_EQ(DeploymentSettings::Current().saveFileKey, 3);
}

}  // namespace
}  // namespace Ostrel
