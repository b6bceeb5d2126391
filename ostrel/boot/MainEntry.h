#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/SpriteRenderer.h"

// The boot component: publishes the remote content location, then brings the content up to
// date, registers the code images, loads the play logic's module and instantiates its entry.
class MainEntry : public Ostrel::Component {
    OSTREL_OBJECT(MainEntry, Ostrel::Component)

public:
    MainEntry() = default;

    // The progress bar; set by the scene.
    Ostrel::Ref<Ostrel::SpriteRenderer> sr;

    // The remote content location. Starts as the developers' local content server (read from
    // the deployment settings on first use); the start callback replaces it on every device
    // but the test device.
    static std::string& LoadPath();

    void Reflect(Ostrel::FieldVisitor& visitor) override;

    // The play logic's entry object, once the boot has instantiated it. Not a reflected field:
    // it outlives the boot's own destruction, so that the program hosting the boot can ask
    // whether the boot got there. It holds nothing of the boot, so it forms no cycle.
    const Ostrel::Ref<Ostrel::SceneObject>& EntryObject() const { return entryObject; }
    // The start-up sequence ended on an error: nothing retries, the entry will not come.
    bool Stopped() const { return stopped; }

protected:
    void OnFirstFrame() override;

private:
    Ostrel::Ref<Ostrel::SceneObject> entryObject;
    bool stopped = false;

    Ostrel::Task<> StartLoad();
    Ostrel::Task<> StartLoadNotingAStop();
    void SetSrLength(float percent);
    static Ostrel::Task<std::vector<std::uint8_t>> LoadAssByte(std::string n);
    static Ostrel::Task<> LoadMetadataForAOTAssemblies();
};
