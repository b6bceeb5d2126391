/*
 * Runs the built player as a separate process on the sample content and checks its exit code,
 * standard output and standard error, then tests the argument parser directly. The process tests
 * share a fixture that gives each test a fresh folder, composes the command line and, where a test
 * needs broken content, edits a private copy of the sample. In these tests exit code 0 is a run
 * that reached its end, 1 a boot that failed or ran out of budget, 2 a usage error, 3 a start that
 * was impossible and 4 lost output.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/engine/Files.h"
#include "player/PlayerArguments.h"
#include "tests/support/LoopbackContentServer.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using Outcome = Ostrel::Testing::ProgramOutcome;

// GoogleTest builds a new fixture object for each test, so a folder, a content copy or a save made
// in one test is not seen by the next.
class PlayerProcess : public ::testing::Test {
protected:
    // The random number keeps test processes that run at the same time apart. The initialiser runs
    // before the constructor's body, which needs the path.
    fs::path data = fs::temp_directory_path() / ("ostrel-player-test-" + std::to_string(std::random_device{}()));

    // The folder must exist before a test writes into it, as an output stream creates a file but
    // no folders.
    PlayerProcess() { fs::create_directories(data); }
    // The destructor also runs after a failed ASSERT, so a failing test leaves no folder behind
    // and its output has to be read from the failure message.
    ~PlayerProcess() override { fs::remove_all(data); }

    // Starts the player and returns its exit code and output. The redirects name a target for
    // standard output, then one for standard error; an empty one leaves that stream readable in
    // the outcome, as the /dev/full test relies on.
    static Outcome RunPlayer(const std::string& arguments, const Ostrel::Testing::ProgramRedirects& redirects = {}) {
        std::vector<std::string> args = Ostrel::Testing::SplitAtBlanks(arguments);
        // The program's own path goes first, as argv[0], so the tests write only what follows it.
        args.insert(args.begin(), OSTREL_PLAYER_PATH);
        return Ostrel::Testing::RunProgram(args, redirects);
    }

    // The result ends without a blank, so whatever is appended must begin with one, as WithKey()
    // does. Persistent data goes below the test's folder, so a run starts without earlier saves
    // unless the test puts files there.
    std::string Common(const fs::path& content = OSTREL_SAMPLE_CONTENT) const {
        return "--content " + content.string() + " --data " + (data / "persistent").string();
    }
    // Kept apart from Common() so that a test can leave the settings file out or name one of its
    // own.
    static std::string WithKey() { return std::string(" --settings ") + OSTREL_SAMPLE_SETTINGS; }

    // A copy of the sample content to break or change.
    fs::path CopyOfTheSample() const {
        const fs::path copy = data / "content";
        // The recursive option brings subfolders such as startup along. Call this once per test: a
        // second copy would meet existing files and throw.
        fs::copy(OSTREL_SAMPLE_CONTENT, copy, fs::copy_options::recursive);
        return copy;
    }

    // The catalog lists no hash or size for the key's file (for every file with no key), as a
    // hand-written one may: the file can be edited.
    static void Unchecked(const fs::path& catalogFile, const std::string& key = {}) {
        // The catalog is read and parsed in full before the stream below opens the same file,
        // because opening it empties it.
        auto catalog = nlohmann::json::parse(Ostrel::Files::ReadAllText(catalogFile));
        for (auto& entry : catalog["entries"]) {
            // With a key given, other entries keep their hash and size, so the test loosens the
            // check for the edited file alone.
            if (!key.empty() && entry["key"] != key) continue;
            // Erasing a name that the entry lacks does nothing, so calling this twice on a catalog
            // is harmless.
            entry.erase("sha256");
            entry.erase("size");
        }
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the player starts. The other one-line writes in these tests count on the same.
        std::ofstream(catalogFile) << catalog.dump(2);
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The device id below makes the difference: APlainRunIsNotTheTestDevice runs without it and must
// not show TestLoadPath.
TEST_F(PlayerProcess, TheTestDeviceBootsTheSampleContentToThePlayLogic) {
    const Outcome run = RunPlayer(Common() + WithKey() + " --device-id 0123456789abcdef0123456789abcdef");
    EXPECT_EQ(run.exitCode, 0) << run;
    std::size_t at = 0;
    for (const char* line :
         {"TestLoadPath\n", "start load assembly\n", "finish load assembly\n", "play logic started\n",
          "SampleWindow: shown at depth 100 for the sample tour\n", "SampleWindow: clicked OkButton\n",
          "SampleWindow: back key, hiding\n", "SampleWindow: hidden\n", "SampleWindow: destroyed\n",
          "play logic: window destroyed: yes\n", "WidgetWindow: shown at depth 100, sparkle on layer UI at order 103",
          "play logic: coins show 1250\n", "play logic: loading shows 100%\n", "play logic: locked panel gray: yes\n",
          "player: the boot reached the play logic's entry object\n"}) {
        // Searching from the last match, not from the start, is what checks the order: a line that
        // appears only earlier in the output counts as missing.
        const std::size_t found = run.out.find(line, at);
        // ASSERT stops at the first gap. Going on with npos as the start would report each later
        // line as missing too.
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << run;
        at = found;
    }
    // The player writes [error] lines to standard output, so an empty standard error alone would
    // not show a run without errors.
    EXPECT_FALSE(Has(run.out, "[error]")) << run;
    EXPECT_EQ(run.err, "");
}

// Found at "at" or later, else the end of the text: each next line must come after the last.
std::size_t InOrder(const std::string& text, const std::vector<std::string>& lines) {
    // The search resumes at the start of the last match, not behind it, so naming the same line
    // twice would not demand two occurrences.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        if (found == std::string::npos) {
            // ASSERT macros need a function that returns void. This one returns a position, so it
            // records the failure and leaves by hand, and the calling test carries on.
            ADD_FAILURE() << "missing, or out of order: " << line;
            return std::string::npos;
        }
        at = found;
    }
    return at;
}

TEST_F(PlayerProcess, TheSamplesGameManagerStartsUpAndSaves) {
    // As scripts/run: the clock starts five seconds before a minute, so the start-up waits.
    const Outcome run = RunPlayer(Common() + WithKey() + " --clock-start 2026-01-01T08:00:55Z --utc-offset +08:00");
    EXPECT_EQ(run.exitCode, 0) << run;
    // The start-up switches the engine log off: the player tells how it went on its own lines.
    InOrder(run.out, {"player: game manager: start-up began; it switches the engine log off",
                      "player: game manager: logged in with the game platform\n",
                      "player: game manager: version gate open (MinVersion_CNTapTap 1, this build's version code 1)\n",
                      "player: game manager: player data read (pd.gd, ", "player: game manager: start-up finished\n",
                      "player: the boot reached the play logic's entry object\n"});
    // Checked apart from the list above, so the test does not fix where this line falls among the
    // others.
    EXPECT_TRUE(Has(run.out, "player: game manager: network time taken, ")) << run;
    EXPECT_TRUE(fs::exists(data / "persistent" / "Saved" / "pd.gd"));
}

TEST_F(PlayerProcess, AClosedVersionGateEndsTheGameManagersStartUpAndThePlayerSaysSo) {
    // The folder is made here because the player has not run yet and the stream below cannot
    // create it.
    fs::create_directories(data / "persistent" / "Backend");
    // The gate compares this minimum with the build's version code: the sample's 1 against 1 is
    // open, while 2 against 1 is closed.
    std::ofstream(data / "persistent" / "Backend" / "remote-config.json") << R"({"MinVersion_CNTapTap": 2})";
    const Outcome run = RunPlayer(Common() + WithKey() + " --clock-start 2026-01-01T08:00:10Z");
    // A closed gate ends the game manager's start-up but is not a failed boot, hence 0.
    EXPECT_EQ(run.exitCode, 0) << run;
    InOrder(run.out, {"player: game manager: logged in with the game platform\n",
                      "player: game manager: version gate closed (MinVersion_CNTapTap 2, this build's version code 1; "
                      "a remote configuration without the key reads 111); the start-up ends there\n"});
    EXPECT_FALSE(Has(run.out, "player data read")) << run;
    EXPECT_FALSE(Has(run.out, "start-up finished")) << run;
}

// One missing reference makes every frame write the same error line.
TEST_F(PlayerProcess, ARunOfIdenticalLinesShowsAsOneLineAndACount) {
    const fs::path content = CopyOfTheSample();
    auto rig = nlohmann::json::parse(Ostrel::Files::ReadAllText(content / "CameraRig.json"));
    for (auto& child : rig["children"]) {
        for (auto& component : child["components"]) {
            // The test for "fields" matters: on a component without it, operator[] would add a
            // null, and erasing a key from null throws.
            if (component.contains("fields")) component["fields"].erase("lightCam");
        }
    }
    std::ofstream(content / "CameraRig.json") << rig.dump();
    // The rewritten file no longer fits the listed hash and size, so they have to go for the
    // player to load it.
    Unchecked(content / "catalog.json", "CameraRig");

    const Outcome run = RunPlayer(Common(content) + WithKey());
    EXPECT_EQ(run.exitCode, 0) << run;
    std::istringstream lines(run.out);
    std::string previous;
    // Each line is compared with the one just before it, so the same text may return later after a
    // different line. Two blank lines in a row would fail as well.
    for (std::string line; std::getline(lines, line); previous = line) {
        ASSERT_NE(line, previous) << run;
    }
    // The loop above would also pass if the error had never been written. These two texts prove
    // that repeats did occur and were folded into a count.
    EXPECT_TRUE(Has(run.out, " more times\n")) << run;
    EXPECT_TRUE(Has(run.out, "\nplayer: the line above came ")) << run;
}

TEST_F(PlayerProcess, APlainRunIsNotTheTestDevice) {
    const Outcome run = RunPlayer(Common() + WithKey() + " --frames 30");
    // Exit code 0 also shows that 30 frames are enough for the boot;
    // ABudgetThatEndsBeforeTheEntrySaysSo shows that one is not.
    EXPECT_EQ(run.exitCode, 0) << run;
    EXPECT_FALSE(Has(run.out, "TestLoadPath")) << run;
}

// Ties the help text and the README to the same default of 600 frames, so a change to the default
// has to reach both. Some expected texts contain a line break, so rewrapping those paragraphs
// breaks the test too.
TEST_F(PlayerProcess, TheHelpAndTheReadmeGiveTheRunTheLengthItHas) {
    const Outcome run = RunPlayer("--help");
    EXPECT_TRUE(Has(run.out, "runs the whole budget")) << run;
    EXPECT_TRUE(Has(run.out, "Without --frames or --seconds the run lasts 600 frames;")) << run;
    EXPECT_FALSE(Has(run.out, "a few\nframes after")) << run;
    EXPECT_TRUE(Has(run.out, "-- ends the options.")) << run;
    const std::string readme = Ostrel::Files::ReadAllText(fs::path(OSTREL_SOURCE_DIR) / "README.md");
    EXPECT_TRUE(Has(readme, "Without `--frames` or\n`--seconds`, the run lasts 600 frames")) << readme;
}

TEST_F(PlayerProcess, ALostUsageTextOrReportFailsTheRunWithAMessage) {
    // /dev/full is a Linux device on which writing fails with "No space left on device", which
    // stands in for a full disk.
    const Outcome help = RunPlayer("--help", {"/dev/full", ""});
    EXPECT_EQ(help.exitCode, 4) << help;
    EXPECT_EQ(help.err, "player: cannot write to standard output: No space left on device\n") << help;
    // The bad value would normally end with 2. Losing the message that explains it takes
    // precedence and gives 4.
    const Outcome usage = RunPlayer("--frames abc", {"", "/dev/full"});
    EXPECT_EQ(usage.exitCode, 4) << usage;
    EXPECT_TRUE(Has(usage.out, "player: cannot write to standard error")) << usage;
}

TEST_F(PlayerProcess, DoubleDashEndsTheOptions) {
    // Nothing follows the two dashes, which is allowed.
    const Outcome run = RunPlayer(Common() + WithKey() + " --frames 30 --");
    EXPECT_EQ(run.exitCode, 0) << run;
    // After the two dashes --help is a plain argument and no longer asks for help, so the run ends
    // as a usage error. No key is needed, as the arguments are refused before the boot.
    const Outcome operand = RunPlayer(Common() + " -- --help");
    EXPECT_EQ(operand.exitCode, 2) << operand;
    EXPECT_TRUE(Has(operand.err, "player: unexpected argument '--help' after --: the player takes options only"))
        << operand;
}

TEST_F(PlayerProcess, HelpAndVersionGoToStandardOutputAndSucceed) {
    // The last case has a bad --frames value before --help: asking for help wins over the error.
    for (const char* asked : {"--help", "-h", "--content x --frames abc --help"}) {
        const Outcome run = RunPlayer(asked);
        EXPECT_EQ(run.exitCode, 0) << asked << run;
        EXPECT_TRUE(Has(run.out, "usage: player --content DIR")) << run;
        EXPECT_TRUE(Has(run.out, "exit codes:")) << run;
        EXPECT_EQ(run.err, "") << run;
    }
    const Outcome version = RunPlayer("--version");
    EXPECT_EQ(version.exitCode, 0) << version;
    EXPECT_TRUE(Has(version.out, "player ")) << version;
}

TEST_F(PlayerProcess, UsageErrorsGoToStandardErrorWithExitCodeTwo) {
    const Outcome run = RunPlayer(Common() + " --frames abc");
    EXPECT_EQ(run.exitCode, 2) << run;
    // Nothing may reach standard output, so a script that reads it does not take an error for a
    // result.
    EXPECT_EQ(run.out, "") << run;
    EXPECT_TRUE(Has(run.err, "player: --frames needs a whole number from 1 to 2147483647, not 'abc'")) << run;
}

TEST_F(PlayerProcess, WithoutTheSigningKeyTheModuleIsRefusedAndThePlayerSaysWhatToDo) {
    // WithKey() is left out on purpose: without the settings file the player has no public key to
    // check the module with.
    const Outcome run = RunPlayer(Common());
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_FALSE(Has(run.out, "play logic started")) << run;
    EXPECT_TRUE(Has(run.out, "[error] no module-signing public key is configured: ")) << run;
    // A failed boot, not one that ran out of time.
    EXPECT_TRUE(Has(run.err, "player: the boot failed: it stopped before it reached the play logic's entry object"))
        << run;
    // "budget" is the word used when the frames run out, so its absence tells the two kinds of
    // exit code 1 apart.
    EXPECT_FALSE(Has(run.err, "budget")) << run;
    for (const char* advice :
         {"player: last error: no module-signing public key is configured: ", "`ostrel_packtool keygen`",
          "; the public key is the setting moduleSigningPublicKey of the settings file",
          "player: no settings file was given (--settings FILE)", "build/run/samples/settings.json"}) {
        EXPECT_TRUE(Has(run.err, advice)) << advice << "\n" << run;
    }
}

TEST_F(PlayerProcess, ASharedObjectDeliveredAsTheModuleIsRefusedWithWhatToDo) {
    const fs::path content = CopyOfTheSample();
    // The copy already holds a file for the module, and without overwrite_existing copy_file would
    // throw instead of replacing it.
    fs::copy_file(fs::path(OSTREL_SAMPLE_CONTENT).parent_path() / "HotUpdate.so", content / "HotUpdate.dll",
                  fs::copy_options::overwrite_existing);
    // The key includes the extension here, unlike those of the JSON templates such as CameraRig.
    // With the hash gone, the refusal comes from the file's own first bytes, which is what the
    // test looks for.
    Unchecked(content / "catalog.json", "HotUpdate.dll");
    const Outcome run = RunPlayer(Common(content) + WithKey());
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_TRUE(Has(run.err, "player: the boot failed")) << run;
    EXPECT_TRUE(Has(run.err, "bad magic (not a code module package): deliver the package that `ostrel_packtool sign"))
        << run;
}

TEST_F(PlayerProcess, AMisspeltCatalogFieldIsRefusedNamingTheFieldAndTheFile) {
    const fs::path content = CopyOfTheSample();
    // The same mistake gives two exit codes: the content catalog is read during the boot, which
    // then fails with 1, while the start-up catalog is needed to start at all, so the player ends
    // with 3.
    for (const auto& [catalog, field, exitCode] :
         {std::tuple{"catalog.json", "lables", 1}, std::tuple{"startup/catalog.json", "bogus", 3}}) {
        const std::string original = Ostrel::Files::ReadAllText(content / catalog);
        auto doc = nlohmann::json::parse(original);
        doc["entries"][0][field] = nlohmann::json::array({"entry"});
        std::ofstream(content / catalog) << doc.dump(2);
        const Outcome run = RunPlayer(Common(content) + WithKey());
        EXPECT_EQ(run.exitCode, exitCode) << run;
        EXPECT_TRUE(Has(run.err, std::string(catalog) + "', key '")) << run;
        EXPECT_TRUE(Has(run.err, std::string(": unknown field '") + field + "'")) << run;
        // Puts the catalog back, so that the second round meets only the fault in the start-up
        // catalog.
        std::ofstream(content / catalog) << original;
    }
}

// A template the reader refuses, loaded by the play logic after the boot.
TEST_F(PlayerProcess, AContentLoadThatFailsAfterTheBootShowsItsCauseAndIsCounted) {
    const fs::path content = CopyOfTheSample();
    // The brackets are balanced, so this is valid JSON. It is refused only for its depth, 10000
    // levels against a limit of 512.
    std::ofstream(content / "UIRoot.json") << std::string(10000, '[') + std::string(10000, ']');
    Unchecked(content / "catalog.json", "UIRoot");
    const Outcome run = RunPlayer(Common(content) + WithKey());
    // The boot had reached the entry object before this load failed, so the run still succeeds and
    // the failure is only reported.
    EXPECT_EQ(run.exitCode, 0) << run;
    InOrder(run.out, {"player: a content operation failed: ", "UIRoot.json", "deeper than 512 levels\n",
                      "[error] ab load return null:UIRoot\n"});
    EXPECT_TRUE(Has(run.err, " failed during the run (the causes are above, on standard output)\n")) << run;
}

TEST_F(PlayerProcess, ABudgetThatEndsBeforeTheEntrySaysSo) {
    const Outcome run = RunPlayer(Common() + WithKey() + " --frames 1");
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_TRUE(Has(run.err, "player: the run's budget (1 frame) ended before the boot reached")) << run;
}

TEST_F(PlayerProcess, BadSettingsEndTheRunWithAReasonAndExitCodeThree) {
    const auto malformed = data / "malformed.json";
    std::ofstream(malformed) << "{ \"saveFileKey\": ";
    const auto unknown = data / "unknown.json";
    std::ofstream(unknown) << R"({ "noSuchSetting": 1 })";
    // The three files fail in different ways: the first breaks off in the middle, the second is
    // valid JSON with a name the player does not know, and the third is never created.
    for (const auto& file : {malformed, unknown, data / "missing.json"}) {
        // WithKey() is absent because the file under test takes the place of the sample's
        // settings.
        const Outcome run = RunPlayer(Common() + " --settings " + file.string());
        EXPECT_EQ(run.exitCode, 3) << run;
        EXPECT_TRUE(Has(run.err, "player: cannot start: ")) << run;
        EXPECT_TRUE(Has(run.err, file.filename().string())) << run;
    }
}

TEST_F(PlayerProcess, ABrokenCatalogShowsItsJsonError) {
    const fs::path content = CopyOfTheSample();
    std::ofstream(content / "catalog.json") << "{ \"id\": ";
    const Outcome run = RunPlayer(Common(content) + WithKey());
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_TRUE(Has(run.out, "init failed")) << run;
    EXPECT_TRUE(Has(run.err, "player: cause: initialisation failed: catalog '")) << run;
    EXPECT_TRUE(Has(run.err, "not valid JSON")) << run;
}

TEST_F(PlayerProcess, AnEntryTemplateThatCannotLoadShowsWhy) {
    const fs::path content = CopyOfTheSample();
    // The template is valid JSON and only its component type is unknown, so the failure comes from
    // building the object, not from reading the file.
    std::ofstream(content / "HotUpdateEntry.json")
        << R"({ "name": "HotUpdateEntry", "components": [ { "type": "HotUpdate.NoSuchEntry" } ] })";
    Unchecked(content / "catalog.json", "HotUpdateEntry");

    const Outcome run = RunPlayer(Common(content) + WithKey());
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_TRUE(Has(run.out, "[error] ab load return null:HotUpdateEntry")) << run;
    EXPECT_TRUE(Has(run.err, "unknown component type 'HotUpdate.NoSuchEntry'")) << run;
}

TEST_F(PlayerProcess, AStartUpSceneWithoutTheBootComponentCannotStart) {
    const fs::path content = CopyOfTheSample();
    std::ofstream(content / "startup" / "StartupScene.json") << R"({ "name": "Boot" })";
    // No key is given, so every entry of the start-up catalog loses its hash and size, the edited
    // scene among them.
    Unchecked(content / "startup" / "catalog.json");
    const Outcome run = RunPlayer(Common(content) + WithKey());
    EXPECT_EQ(run.exitCode, 3) << run;
    EXPECT_TRUE(Has(run.err, "has no boot component (MainEntry)")) << run;
}

// The boot's catalog check asks a server 300 ms away, which fixed-step frames would spend
// their budget on in a few milliseconds. The default budget does not count frames with the
// transfer in flight (the frame wait off), and with the frame wait 60 frames are enough.
TEST_F(PlayerProcess, ABootThatWaitsOnASlowServerStillReachesTheEntry) {
    Ostrel::Testing::ContentServer server;
    const fs::path content = CopyOfTheSample();
    auto catalog = nlohmann::json::parse(Ostrel::Files::ReadAllText(content / "catalog.json"));
    catalog["update"] = {{"catalog", server.Base() + "/catalog.json"}, {"hash", server.Base() + "/catalog.hash"}};
    // The text is kept because the hash has to be taken from exactly the bytes that are written to
    // the file. A different indentation alone would give another hash and look like a newer
    // catalog.
    const std::string text = catalog.dump(2);
    std::ofstream(content / "catalog.json") << text;
    // The published hash is the one in use: the check finds nothing newer.
    server.Put("catalog.hash", Ostrel::Sha256Hex(std::vector<std::uint8_t>(text.begin(), text.end())));
    server.SetDelay(std::chrono::milliseconds(300));

    for (const char* budget : {" --no-frame-wait", "", " --frames 60"}) {
        // The server's counter runs on across the three rounds, so each round compares with its
        // own starting value. One more request means that only the hash was asked for and no
        // catalog was fetched.
        const int before = server.requests;
        const Outcome run = RunPlayer(Common(content) + WithKey() + budget);
        EXPECT_EQ(run.exitCode, 0) << budget << run;
        EXPECT_TRUE(Has(run.out, "catalog downlaodSucceeded")) << run;
        EXPECT_EQ(server.requests, before + 1);
    }
}

// From here the parser is called in this process, without content or a player run. The cases cover
// both ways to give a value, "--content x" and "--seconds=2.5".
TEST(PlayerArguments, ParsesWhatItCanUse) {
    using PlayerProgram::ParseArguments;
    const auto parsed = ParseArguments({"--content", "x", "--seconds=2.5", "--realtime", "--device-id", "abc"});
    EXPECT_EQ(parsed.command, PlayerProgram::Command::Run);
    EXPECT_EQ(parsed.contentFolder, "x");
    EXPECT_EQ(parsed.seconds, 2.5);
    EXPECT_TRUE(parsed.realTime);
    // The frame wait is on unless --no-frame-wait turns it off, as the next case shows.
    EXPECT_TRUE(parsed.frameWait);
    EXPECT_EQ(parsed.deviceId, "abc");
    EXPECT_FALSE(ParseArguments({"--content", "x", "--no-frame-wait"}).frameWait);
    EXPECT_EQ(ParseArguments({"--frames", "2147483647", "--content", "x"}).frames, 2147483647);
    // Help wins even over an unknown option that comes before it.
    EXPECT_EQ(ParseArguments({"--bogus", "-h"}).command, PlayerProgram::Command::Help);
    EXPECT_EQ(ParseArguments({"--version"}).command, PlayerProgram::Command::Version);
    EXPECT_EQ(ParseArguments({"--content", "x", "--"}).contentFolder, "x");
    EXPECT_EQ(ParseArguments({"--content", "--"}).contentFolder, "--");  // a value, not the options' end
}

TEST(PlayerArguments, RejectsWhatItCannotUseWithAClearReason) {
    // Each case pairs arguments with a part of the expected message. Where the whole sentence is
    // checked once, later cases give only its end, such as "not '0'", to show that the bad value
    // is quoted back.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "--content DIR is required"},
        {{"--content"}, "--content needs a value: DIR"},
        {{"--content", "x", "--bogus"}, "unknown option '--bogus'"},
        {{"--content", "x", "frames"}, "unexpected argument 'frames': the player takes options only"},
        {{"--content", "x", "--", "--help"}, "unexpected argument '--help' after --"},
        {{"--content", "x", "--realtime=yes"}, "--realtime takes no value"},
        {{"--content", "x", "--frames", "2", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--content", "x", "--frames", "abc"}, "--frames needs a whole number from 1 to 2147483647, not 'abc'"},
        {{"--content", "x", "--frames", "0"}, "not '0'"},
        {{"--content", "x", "--frames", "-3"}, "not '-3'"},
        {{"--content", "x", "--frames", "2.5"}, "not '2.5'"},
        {{"--content", "x", "--frames", "99999999999"}, "not '99999999999'"},
        {{"--content", "x", "--frames", ""}, "not ''"},
        {{"--content", "x", "--seconds", "inf"}, "--seconds needs a number of seconds above 0 and up to 86400"},
        {{"--content", "x", "--seconds", "nan"}, "not 'nan'"},
        {{"--content", "x", "--seconds", "0"}, "not '0'"},
        {{"--content", "x", "--seconds", "1e300"}, "not '1e300'"},
        {{"--content", "x", "--seconds", "1s"}, "not '1s'"},
    };
    for (const auto& [args, reason] : cases) {
        try {
            PlayerProgram::ParseArguments(args);
            // Reached only if the parser threw nothing. An exception of another type is not caught
            // here and fails the test through GoogleTest.
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(args);
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(Has(e.what(), reason)) << e.what() << " lacks: " << reason;
        }
    }
}

TEST(PlayerArguments, TheDeviceClockAndTimeZoneCanBeSet) {
    using PlayerProgram::ParseArguments;
    const auto parsed =
        ParseArguments({"--content", "x", "--clock-start", "2026-02-28T23:59:10Z", "--utc-offset", "-05:30"});
    ASSERT_TRUE(parsed.clockStart.has_value());
    EXPECT_EQ(*parsed.clockStart, Ostrel::DateTime(2026, 2, 28, 23, 59, 10));
    EXPECT_EQ(parsed.clockStart->Kind(), Ostrel::DateTimeKind::Utc);
    // The sign covers hours and minutes together: -(5 * 60 + 30) = -330, not -300 + 30 = -270.
    EXPECT_EQ(parsed.utcOffsetMinutes, -330);
    // 2026 is not a leap year, so it has no 29 February. The second text has a blank for the T and
    // no Z, and the third lacks only the Z.
    for (const char* bad : {"2026-02-29T00:00:00Z", "2026-01-01 00:00:00", "2026-01-01T00:00:00"}) {
        EXPECT_THROW(ParseArguments({"--content", "x", "--clock-start", bad}), std::invalid_argument) << bad;
    }
    // In turn: no sign and no minutes, a one-digit hour, one minute past the limit of 14:00, 60
    // minutes, and no sign.
    for (const char* bad : {"8", "+8:00", "+14:01", "+08:60", "08:00"}) {
        EXPECT_THROW(ParseArguments({"--content", "x", "--utc-offset", bad}), std::invalid_argument) << bad;
    }
}

// Relies on the default budget to be long enough for all the animations, which play one after
// another.
TEST_F(PlayerProcess, TheSampleShowsTheAnimatedWindowsATransitionAndAToast) {
    const Outcome run = RunPlayer(Common() + WithKey());
    EXPECT_EQ(run.exitCode, 0) << run;
    std::size_t at = 0;
    for (const char* line :
         {"play logic: fade window shown in about 400 ms\n", "play logic: fade window hidden: yes\n",
          "play logic: grow window hidden: yes\n", "play logic: slide window shown in about 400 ms\n",
          "play logic: slide window hidden: yes\n", "play logic: pop-up window hidden: yes\n",
          "play logic: the screen is covered, the scene changes here\n", "play logic: the cover opened again\n",
          "play logic: toast shows \"Welcome back\"\n"}) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << run;
        at = found;
    }
}

// The camera frames Hero (x 1.5) at the framing's 0.63 of an 8.889-high half view, pinned to
// x 0 by the rig's bound; the 512 by 512 light camera's half view is 9.889 both ways.
TEST_F(PlayerProcess, TheSampleFollowsMovesAndShakesTheCamera) {
    const Outcome run = RunPlayer(Common() + WithKey());
    EXPECT_EQ(run.exitCode, 0) << run;
    std::size_t at = 0;
    // The view from -4.58 to 13.20 is 17.78 high, twice 8.889. Hero's y of 2.00 lies 11.20 below
    // the top, which is 0.63 of that height. Left and right are centred on 0 although Hero stands
    // at 1.50, which shows the bound at work. The last text stops before its number, which is
    // checked below.
    for (const char* line :
         {"play logic: camera follows Hero at 1.50,2.00, view left -5.00 right 5.00 bottom -4.58 "
          "top 13.20, attackable top 12.20\n",
          "play logic: light view from -9.89,-9.89, 19.78 by 19.78\n", "play logic: camera moved to y 8.00\n",
          "play logic: camera at the top, y 4.00\n", "play logic: the shake moved the camera up to "}) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << run;
        at = found;
    }
    // Cuts out the rest of the shake line, from the last match up to its line break, so the two
    // checks below cannot match a number elsewhere in the output.
    const std::string shake = run.out.substr(at, run.out.find('\n', at) - at);
    // The peak must not round to zero, or the shake did nothing, while the final offset must, as
    // the camera has to return to its place.
    EXPECT_FALSE(Has(shake, "up to 0.00")) << shake;
    EXPECT_TRUE(Has(shake, ", now off by 0.00")) << shake;
    EXPECT_FALSE(Has(run.out, "[error]")) << run;
}

}  // namespace
