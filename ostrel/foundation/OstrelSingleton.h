#pragma once

#include <string>

#include "ostrel/foundation/AutoFindFieldComponent.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Game {

// One live component per engine-component service type: the one a scene or template
// carries, else one made on a new scene object named "[ShortName]".
//
// Declaring a service:
//
//   class SoundMgr : public Game::OstrelSingleton<SoundMgr> {
//       OSTREL_OBJECT(SoundMgr, Game::OstrelSingleton<SoundMgr>)
//   public:
//       SoundMgr() = default;   // public and parameterless: the engine makes it
//   protected:
//       void OnInit() override { OstrelSingleton::OnInit(); ... }
//       // Extending the callbacks: always run the base step (first).
//       void OnDestroy() override { OstrelSingleton::OnDestroy(); ... }
//   };
//   OSTREL_REGISTER_TYPE(SoundMgr);   // in SoundMgr.cpp, when templates name the type
//
//   if (const auto& sound = SoundMgr::Instance()) sound->Play(...);
//
// Instance() answers a reference to the registration itself, so the common path costs
// one test: copy it (auto sound = SoundMgr::Instance()) to keep it beyond the call.
// Once the registered component has been destroyed the service answers none (with an
// error line per call) until a new component of the type comes alive.
template <class T>
class OstrelSingleton : public AutoFindFieldComponent {
    OSTREL_OBJECT(OstrelSingleton, AutoFindFieldComponent)

public:
    static const Ostrel::Ref<T>& Instance() {
        // A live registration implies the service is not destroyed, so one test suffices.
        if (_instance) [[likely]]
            return _instance;
        return FindOrCreate();
    }

    // The registered component, or none; never searches, creates or logs.
    static const Ostrel::Ref<T>& InstanceNotAutoCreate() { return _instance; }

    // Runs OnInit once per component (flag first: a failing OnInit is not retried).
    void Init() {
        if (_IsSingletonInit) return;
        _IsSingletonInit = true;
        OnInit();
    }

protected:
    OstrelSingleton() = default;

    virtual void OnInit() {}

    // A second live component of the type removes its own scene object and leaves the
    // registered one in place.
    void OnCreate() override {
        AutoFindFieldComponent::OnCreate();
        if (_instance && _instance.Raw() != static_cast<T*>(this)) {
            Ostrel::Destroy(GetSceneObject());
            return;
        }
        _isDestroyed = false;
        _instance = Ostrel::Ref<T>::From(static_cast<T*>(this));
        Init();
    }

    void OnDestroy() override {
        if (_instance.Raw() == static_cast<T*>(this)) {
            _isDestroyed = true;
            _IsSingletonInit = false;
            _instance.Reset();
        }
        AutoFindFieldComponent::OnDestroy();
    }

    inline static bool _isDestroyed = false;
    inline static Ostrel::Ref<T> _instance;
    bool _IsSingletonInit = false;

private:
    static const Ostrel::Ref<T>& FindOrCreate() {
        // A dead registration counts as none.
        _instance.Reset();
        if (_isDestroyed) {
            Ostrel::Log::Error(Ostrel::TypeOf<T>().fullName + " null error");
            return _instance;
        }
        if (auto found = Ostrel::SceneManager::FindFirstComponent<T>()) {
            _instance = std::move(found);
            _instance->Init();
            return _instance;
        }
        const auto object = Ostrel::SceneObject::Create("[" + Ostrel::TypeOf<T>().shortName + "]");
        auto added = object->template AddComponent<T>();
        // The add ran the creation callback (registration and OnInit) when the object is
        // active; Init again covers an object that is not, and is a no-op otherwise.
        _instance = added;
        added->Init();
        return _instance;
    }
};

}  // namespace Game
