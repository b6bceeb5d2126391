/*
 * Gives the catalog tests a component to fill from templates and a fixture that turns asynchronous
 * handles into straight-line test code. Reflect hands the probe's fields to a visitor under the
 * names the templates use. The fixture steps the player until a handle is done, and AddMemory
 * builds on that wait, so a pack's entries can be requested right after it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"

namespace CatalogTests {

// A component with one field of each kind a template can set.
class Probe : public Ostrel::Component {
    OSTREL_OBJECT(Probe, Ostrel::Component)

public:
    // An enumeration with a gap, as the window layers have.
    enum class Grade : std::uint8_t { Low = 1, High = 5 };
    // Found by argument-dependent lookup; 3 lies between the two values and is still refused.
    friend constexpr bool IsEnumValue(Grade g) { return g == Grade::Low || g == Grade::High; }

    int count = 0;
    float speed = 0;
    std::string label;
    Ostrel::Vector3 offset;
    Ostrel::Ref<Ostrel::SceneObject> target;
    Ostrel::Ref<Probe> peer;
    Ostrel::Ref<Ostrel::TextAsset> note;
    std::vector<int> values;
    Grade grade = Grade::Low;

    void Reflect(Ostrel::FieldVisitor& v) override {
        Component::Reflect(v);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("note", note);
        v.Field("values", values);
        v.Field("grade", grade);
    }
};

std::vector<std::uint8_t> Wav16(int frequency, int channels, const std::vector<std::int16_t>& samples);

class CatalogFixture : public Ostrel::Testing::PlayerFixture {
protected:
    Ostrel::Catalog& catalog() { return Ostrel::Catalog::Current(); }
    // The frame limit makes a stuck operation fail instead of hanging the run. The fatal assertion
    // leaves only this function, so the calling test runs on.
    void Await(const Ostrel::ContentHandle& handle, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !handle.IsDone(); ++i) Step();
        ASSERT_TRUE(handle.IsDone()) << "the operation did not complete";
    }
    // Adds pack as an in-memory catalog and waits for it.
    void AddMemory(const Ostrel::ContentPackBuilder& pack) {
        auto h = catalog().AddCatalog(pack.ToMemorySource());
        Await(h);
        ASSERT_EQ(h.Status(), Ostrel::OperationStatus::Succeeded) << h.Error();
    }
};

}  // namespace CatalogTests
