/*
 * Provides a component that writes its tag and the callback's name into one static journal, so
 * tests can compare the exact order of callbacks across several objects. Its reflected fields hold
 * a string, single references, a list of references and a number, which lets copy tests see which
 * references are remapped. The journal outlives each test, so a fixture has to clear it before it
 * records anything.
 */
#pragma once

#include <string>
#include <vector>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace EngineTest {

// Records every callback it receives, in order, into a shared journal.
class Recorder : public Ostrel::Component {
    OSTREL_OBJECT(Recorder, Ostrel::Component)

public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string tag = "r";
    Ostrel::Ref<Ostrel::Component> other;
    Ostrel::Ref<Ostrel::SceneObject> target;
    std::vector<Ostrel::Ref<Ostrel::Transform>> list;
    int number = 0;

    void Reflect(Ostrel::FieldVisitor& v) override {
        Component::Reflect(v);
        v.Field("tag", tag);
        v.Field("other", other);
        v.Field("target", target);
        v.Field("list", list);
        v.Field("number", number);
    }

protected:
    void Note(const char* what) { Journal().push_back(tag + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("start"); }
    void OnFrame() override { Note("update"); }
    void OnFrameEnd() override { Note("frameEnd"); }
    void OnDestroy() override { Note("destroy"); }
};

}  // namespace EngineTest
