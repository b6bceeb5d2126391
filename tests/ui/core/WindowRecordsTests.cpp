#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/core/EmptyImage.h"
#include "ostrel/ui/core/UIResourceDefine.h"
#include "ostrel/ui/core/UIWindowContextData.h"
#include "ostrel/ui/core/UIWindowProperty.h"
#include "ostrel/ui/core/UIWindowType.h"

using Game::UI::UIWindowBgMaskMode;
using Game::UI::UIWindowContextData;
using Game::UI::UIWindowProperty;
using Game::UI::UIWindowType;

namespace {

TEST(WindowRecordsTest, ContextDataWithoutValuesAnswersNothing) {
    const UIWindowContextData data;
    EXPECT_TRUE(data.name.empty());
    EXPECT_FALSE(data.data.has_value());
    EXPECT_FALSE(data.Item("k").has_value());
    EXPECT_FALSE(data.ContainsKey("k"));
    EXPECT_FALSE(data.GetAction("k"));
    EXPECT_FALSE(data.ContainsActionKey("k"));
    // Iteration has to work on a record that has never stored a value, without the caller asking
    // HasValueMap first.
    EXPECT_EQ(data.begin(), data.end());
    EXPECT_FALSE(data.HasValueMap());
}

TEST(WindowRecordsTest, ContextDataKeyedValues) {
    UIWindowContextData data("shop", 7);
    EXPECT_EQ(data.name, "shop");
    // any_cast throws unless the stored type is exactly the one asked for, so the type is checked
    // along with the value.
    EXPECT_EQ(std::any_cast<int>(data.data), 7);

    data.Add("", 1);
    data.Item("", 2);
    EXPECT_FALSE(data.HasValueMap());  // an empty key is never stored
    EXPECT_FALSE(data.Item("").has_value());

    data.Add("k", 1);
    data.Add("k", std::string("y"));  // a second Add replaces, never fails
    EXPECT_EQ(std::any_cast<std::string>(data.Item("k")), "y");
    data.Item("nothing", std::any{});  // a null value still counts as present
    EXPECT_TRUE(data.ContainsKey("nothing"));
    EXPECT_FALSE(data.Item("nothing").has_value());

    std::vector<std::string> keys;
    for (const auto& [key, value] : data) keys.push_back(key);
    // Both insertion order and sorted order give this list, so the check does not settle which of
    // the two the map follows.
    EXPECT_EQ(keys, (std::vector<std::string>{"k", "nothing"}));

    data.Remove("k");
    data.Remove("absent");
    EXPECT_FALSE(data.ContainsKey("k"));
    data.Remove("nothing");
    EXPECT_TRUE(data.HasValueMap());  // removing the last entry leaves an empty map
    EXPECT_EQ(data.begin(), data.end());
}

TEST(WindowRecordsTest, ContextDataActions) {
    UIWindowContextData data;
    int calls = 0;
    data.AddAction("go", [&] { ++calls; });
    data.AddAction("go", {});  // a null action leaves the stored one
    data.AddAction("", [&] { calls += 100; });
    ASSERT_TRUE(data.GetAction("go"));
    // Had the empty-key action replaced this one, the count would be 100 instead of 1.
    data.GetAction("go")();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(data.ContainsActionKey(""));
    EXPECT_EQ(data.begin(), data.end());  // actions are never enumerated
    data.RemoveAction("go");
    EXPECT_FALSE(data.GetAction("go"));
}

TEST(WindowRecordsTest, ContextDataCopiesItsDictionaryThroughTheKeyedWrite) {
    // The sole entry has an empty key, so copying drops it and no map is created at all.
    const UIWindowContextData onlyEmpty("n", {}, {{"", 1}});
    EXPECT_FALSE(onlyEmpty.HasValueMap());
    const UIWindowContextData copied("n", {}, {{"a", 1}, {"", 2}, {"b", 3}});
    EXPECT_EQ(std::any_cast<int>(copied.Item("b")), 3);
    EXPECT_FALSE(copied.ContainsKey(""));
}

TEST(WindowRecordsTest, PropertyDefaultsAndLayerNames) {
    const UIWindowProperty property;
    EXPECT_EQ(property.windowType, UIWindowType::Normal);
    EXPECT_EQ(property.bgMaskMode, UIWindowBgMaskMode::None);
    EXPECT_FLOAT_EQ(property.bgMaskAlpha, 0.8f);
    EXPECT_FALSE(property.dontDestroy);
    EXPECT_TRUE(property.allowBecomeTopWindow);

    std::vector<std::string> roots;
    std::vector<int> values;
    for (const auto type : Game::UI::AllWindowTypes) {
        roots.push_back(ToString(type) + "Root");
        values.push_back(static_cast<int>(type));
    }
    // Layer root names are the type name plus "Root", listed in ascending order of the numeric
    // values below.
    EXPECT_EQ(roots, (std::vector<std::string>{"FixedRoot", "NormalRoot", "Normal2Root", "TopRoot", "DebugRoot"}));
    EXPECT_EQ(values, (std::vector<int>{10, 100, 500, 1000, 5000}));
}

using EmptyImageTest = Ostrel::Testing::PlayerFixture;

TEST_F(EmptyImageTest, DrawsNothingYetCatchesPointers) {
    const auto image = Ostrel::SceneObject::CreateUI("empty")->AddComponent<Game::UI::Util::EmptyImage>();
    Ostrel::VertexHelper vh;
    // One vertex is put in beforehand, so a count of 0 proves that PopulateMesh clears the helper
    // rather than merely adding nothing.
    vh.AddVert({});
    image->PopulateMesh(vh);
    EXPECT_EQ(vh.CurrentVertCount(), 0);
    EXPECT_TRUE(image->raycastTarget);
    // Comparing addresses shows that the name leads to the very same type record, not an equal
    // copy.
    EXPECT_EQ(Ostrel::TypeRegistry::Instance().Find("Game.UI.Util.EmptyImage"),
              &Ostrel::TypeOf<Game::UI::Util::EmptyImage>());
    EXPECT_EQ(Game::UI::UIResourceDefine::uiRootTemplatePath, "UITemplates/UI Root");
}

}  // namespace
