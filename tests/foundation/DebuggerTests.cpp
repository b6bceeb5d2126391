/*
 * Checks how Debugger turns strings and sequences into log lines, read back from the fixture's
 * log. A string goes out as it is, while a sequence becomes one line with a blank after each
 * element.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"

namespace {

using namespace Ostrel;
using Testing::LogLine;

class DebuggerTest : public Testing::PlayerFixture {};

TEST_F(DebuggerTest, LinesGoOutUnchangedAtTheirLevel) {
    Debugger::Log("plain  text ");
    Debugger::LogError("bad thing");
    Debugger::Log(std::string{});
    EXPECT_EQ(
        log->Lines(),
        (std::vector<LogLine>{{LogLevel::Info, "plain  text "}, {LogLevel::Error, "bad thing"}, {LogLevel::Info, ""}}));
}

TEST_F(DebuggerTest, SequenceElementsEachFollowedByOneBlank) {
    Debugger::Log({1, "a"});
    // An empty sequence still writes a line, with no text.
    Debugger::Log({});
    Debugger::Log(std::vector<Debugger::Item>{"x", std::string("y"), 'z'});
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"1 a ", "", "x y z "}));
}

TEST_F(DebuggerTest, ElementTextForms) {
    const auto object = SceneObject::Create("Hero");
    const Ref<SceneObject> gone = SceneObject::Create("Gone");
    DestroyImmediate(gone);
    // The float prints as 0.1, without the digits that widening to double would show, and a
    // destroyed object prints as null.
    Debugger::Log({-3, 42u, 1.5, 0.1f, true, nullptr, object, gone});
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"-3 42 1.5 0.1 True null " + object->ToString() + " null "});
}

TEST_F(DebuggerTest, NothingWrittenWhileTheEngineLogIsOff) {
    Log::SetEnabled(false);
    Debugger::Log({1});
    Debugger::LogError("hidden");
    // The switch is static, so it is turned on again before the test ends.
    Log::SetEnabled(true);
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
