/*
 * Checks how the embedded backend takes its script from behaviour.json: a changed file counts from
 * the next call, and an unusable one leaves the last good script in force. Most tests write the
 * file and then call services/init, whose outcome text tells which script answered. Refusals are
 * read either from the backend's Problem() or from the warnings its callback collects.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Files.h"
#include "tests/support/BackendFixture.h"

namespace Ostrel {
namespace {

class BackendBehaviourTest : public Testing::BackendFixture {
protected:
    std::filesystem::path File() const { return BackendFolder() / "behaviour.json"; }

    // What a call of services/init meets: "ok" or the failure's message.
    std::string Init() {
        // The tests with "after" rely on each Init making exactly one counted call.
        Task<nlohmann::json> call =
            CallBackend("Init", backend->Address(), "services/init", nlohmann::json::object(), {ClientId, Token});
        return OutcomeOf(call);
    }

    // A backend whose warnings are kept in warnings.
    void StartHearingWarnings() {
        // The running backend is destroyed before the new one starts on the same folder. A file
        // that is already broken is therefore reported during this start, before any call is made.
        backend.reset();
        StartBackendWith([this](BackendOptions& options) {
            options.warn = [this](std::string_view line) {
                const std::lock_guard lock(mutex);
                warnings.emplace_back(line);
            };
        });
    }
    // Returns a copy made under the lock, so a caller can index it while the callback adds further
    // lines.
    std::vector<std::string> Warnings() {
        const std::lock_guard lock(mutex);
        return warnings;
    }

    std::mutex mutex;
    std::vector<std::string> warnings;
};

// Each round first installs a good script and proves by its error text that it is in force. After
// the bad file is written the same text must come back, which shows that the refused file neither
// cleared the script nor replaced part of it.
TEST_F(BackendBehaviourTest, NumbersOutsideTheirRangesRefuseTheFileAndKeepTheLastScript) {
    struct Case {
        const char* script;
        const char* why;
    };
    // Most numbers sit just outside a range: 399 and 600 around 400 to 599, and 2147483648 one
    // past the largest signed 32-bit value. 18446744073709551615 is the largest unsigned 64-bit
    // value and would turn into -1 if converted to a signed type before the check. 1.5 is a
    // number, but not an integer.
    const Case cases[] = {
        {R"({"operations": {"services/init": {"status": 399}}})",
         "\"status\" of 'services/init' must be an integer from 400 to 599"},
        {R"({"operations": {"services/init": {"status": 600}}})", "\"status\""},
        {R"({"operations": {"services/init": {"delayMs": -1}}})",
         "\"delayMs\" of 'services/init' must be an integer from 0 to 600000"},
        {R"({"operations": {"services/init": {"delayMs": 600001}}})", "\"delayMs\""},
        {R"({"operations": {"services/init": {"after": -1}}})",
         "\"after\" of 'services/init' must be an integer from 0 to 2147483647"},
        {R"({"operations": {"services/init": {"after": 2147483648}}})", "\"after\""},
        {R"({"operations": {"services/init": {"times": 18446744073709551615}}})", "\"times\""},
        {R"({"operations": {"services/init": {"times": 1.5}}})", "\"times\""},
        {R"({"antiAddiction": [{"code": 2147483648}]})", "\"code\" of an \"antiAddiction\" result"},
        {R"({"antiAddiction": [{"code": 500, "delayMs": "soon"}]})", "\"delayMs\" of an \"antiAddiction\" result"},
        {R"({"antiAddiction": [{"code": 500, "message": 5}]})", "\"message\" of an \"antiAddiction\" result"},
        {R"({"profile": {"openId": 7}})", "\"openId\" of \"profile\""},
        {R"({"profile": {"openId": ""}})", "\"openId\" of \"profile\""},
        {R"({"profile": {"nickname": ["Mia"]}})", "\"nickname\" of \"profile\""},
    };
    const std::string good = R"({"operations": {"services/init": {"status": 503, "error": "the good script"}}})";
    for (const Case& c : cases) {
        Files::WriteAtomically(File(), good);
        EXPECT_NE(Init().find("the good script"), std::string::npos);
        Files::WriteAtomically(File(), c.script);
        EXPECT_NE(Init().find("the good script"), std::string::npos) << c.script;
        const std::string problem = backend->Behaviour().Problem();
        // The message has to name the file as well as the field, so that a person editing the
        // script can find the mistake.
        EXPECT_NE(problem.find(File().string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << c.script << " -> " << problem;
    }
}

// Here "after" plus "times" is 2147483648, one more than a signed 32-bit integer holds. If the sum
// wrapped to a negative end, the rule would look finished and the second call would pass. Instead
// the first call passes and the next two are refused.
TEST_F(BackendBehaviourTest, TheLargestAfterAndTimesCountWithoutOverflow) {
    Script(R"({"operations": {"services/init": {"status": 500, "error": "late", "after": 1, "times": 2147483647}}})");
    EXPECT_EQ(Init(), "ok");
    EXPECT_NE(Init().find("late"), std::string::npos);
    EXPECT_NE(Init().find("late"), std::string::npos);
    // Now the sum is 4294967294, and the call must pass because "after" is nowhere near reached.
    Script(R"({"operations": {"services/init": {"status": 500, "after": 2147483647, "times": 2147483647}}})");
    EXPECT_EQ(Init(), "ok");
}

// The three words have equal length, so the file's size never changes, and each way of replacing
// it keeps or restores the time. Comparing size and modification time alone would miss the new
// text.
TEST_F(BackendBehaviourTest, AReplacementWithTheSameTimeIsRead) {
    // Each way leaves the size and the modification time as they were.
    const std::function<void(const std::string&)> replacements[] = {
        [this](const std::string& text) {  // written beside it and renamed over it, as mv does
            // Read before the replacement, since afterwards the old time is gone. The rename
            // carries the time of next.json along, so the new file appears under the old name with
            // the old time.
            const auto time = std::filesystem::last_write_time(File());
            const auto beside = BackendFolder() / "next.json";
            Files::WriteAtomically(beside, text);
            std::filesystem::last_write_time(beside, time);
            std::filesystem::rename(beside, File());
        },
        [this](const std::string& text) {  // overwritten in place, its time put back, as cp -p does
            const auto time = std::filesystem::last_write_time(File());
            std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
            // The temporary stream above is closed at the end of its statement, so no late write
            // can change the time after it is put back.
            std::filesystem::last_write_time(File(), time);
        },
        [this](const std::string& text) {  // overwritten in place at once, within the clock's tick
            std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
        },
    };
    int round = 0;
    for (const auto& replace : replacements) {
        for (const char* word : {"AAAA", "BBBB", "CCCC"}) {
            const std::string text =
                std::string(R"({"operations": {"services/init": {"status": 500, "error": ")") + word + "\"}}}";
            // Just the very first write finds no file. The replacements need an existing one,
            // because last_write_time throws when the path is missing.
            if (std::filesystem::exists(File())) {
                replace(text);
            } else {
                Files::WriteAtomically(File(), text);
            }
            EXPECT_NE(Init().find(word), std::string::npos) << "replacement " << round << ", " << word;
        }
        ++round;
    }
}

// Covers a file that is broken when the backend starts and one that breaks while it runs. Each
// gives one warning, and the good file written in between adds none.
TEST_F(BackendBehaviourTest, ABrokenFileIsSaidNamingTheFileAndTheError) {
    Files::WriteAtomically(File(), "{ not json");
    StartHearingWarnings();
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "the behaviour file " + File().string() + ": it is not valid JSON; the last script stays");

    Files::WriteAtomically(File(), R"({"operations": {"services/init": {"status": 503}}})");
    EXPECT_NE(Init().find("(503)"), std::string::npos);
    // This is valid JSON with a value of the wrong type. The 503 rule from the previous file must
    // go on answering.
    Files::WriteAtomically(File(), R"({"profile": [1]})");
    EXPECT_NE(Init().find("(503)"), std::string::npos);
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_NE(Warnings()[1].find("\"profile\" must be an object"), std::string::npos) << Warnings()[1];

    // A backend told nowhere else, as the player embeds it, says it on the standard-output log.
    backend.reset();
    // Capturing has to begin before the start, because the warning is written while the backend
    // starts. The file with the bad "profile" is still in place from the step above.
    testing::internal::CaptureStdout();
    StartBackend();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("[warning] the behaviour file " + File().string() + ": \"profile\" must be an object"),
              std::string::npos)
        << said;
}

TEST_F(BackendBehaviourTest, ASectionNestedPastTheLimitIsRefusedBeforeItIsBuilt) {
    // The brackets balance, so the text is well-formed JSON and depth is the one reason to refuse
    // it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Files::WriteAtomically(File(), R"({"profile": {"nickname": "Mia", "more": )" + deep + "}}");
    Task<nlohmann::json> login =
        CallBackend("Login", backend->Address(), "tap/login", nlohmann::json::object(), {ClientId, Token});
    const nlohmann::json account = Finish(login);
    // The nickname stands before the deep part and is valid by itself. Its absence from the answer
    // shows that nothing of a refused file is applied, while the login still succeeds.
    EXPECT_NE(account["nickname"], "Mia");
    EXPECT_NE(backend->Behaviour().Problem().find("it nests deeper than 512 levels"), std::string::npos)
        << backend->Behaviour().Problem();
}

}  // namespace
}  // namespace Ostrel
