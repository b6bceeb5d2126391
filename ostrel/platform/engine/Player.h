#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/platform/engine/DateTime.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class AsyncScheduler;
class Component;
class Scene;
class SceneObject;
struct RoutineState;

// The frame steps that layers above the engine hook into, in the order Player::Tick runs
// them: the async update phase (the first three), then the tween phase. The order is stated
// here, not found by first use: a layer that needs a step of its own adds it at its place.
enum class FramePhase {
    TaskWaits,          // frame and time waits and yields that are due resume
    WebRequests,        // finished web requests complete and run their callbacks
    ContentOperations,  // content operations finished before this step complete
    Tweens,             // tweens advance and run their callbacks
    Audio,              // the mixer advances playback (after the tweens that fade it)
};
inline constexpr std::size_t FramePhaseCount = static_cast<std::size_t>(FramePhase::Audio) + 1;

struct PlayerOptions {
    std::string persistentDataPath;  // created when missing
    // Any device; a deployment's test device is the one whose id its settings name.
    std::string deviceUniqueIdentifier = "fedcba9876543210fedcba9876543210";
    std::string applicationVersion = "1.0.0";
    bool isEditor = false;
    bool realTime = false;  // real frame times instead of the fixed step
    // A frame with transfers in flight waits for them, up to the frame's time, instead of
    // running on at once: fixed-step frames then keep pace with the network.
    bool waitForTransfers = false;
    double fixedDeltaTime = 1.0 / 60.0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The device clock reads clockStart (universal time) plus the player's unscaled time.
    // Unset: the system clock at start-up in real time, else DefaultClockStart, so that
    // fixed-step runs repeat exactly.
    std::optional<DateTime> clockStart;
    // The device time zone as minutes east of universal time (-840..840). Unset: the
    // system's offset at start-up in real time, else 0.
    std::optional<int> utcOffsetMinutes;

    // 2024-01-01 00:00:00 universal time.
    static DateTime DefaultClockStart();
};

// Work that proceeds outside the frame loop (network transfers), watched for the frame wait.
struct TransferWatch {
    std::function<bool()> inFlight;
    // Returns once some of the work made progress, or at the deadline.
    std::function<void(std::chrono::steady_clock::time_point deadline)> waitUntil;
};

// The engine's player: owns the scenes, their objects and the per-player services, and
// runs the frame loop. One player is current at a time.
class Player {
public:
    explicit Player(PlayerOptions options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Inline: every facade (time, screen, log) and every service asks for it.
    static Player& Current() {
        if (current_ == nullptr) [[unlikely]]
            NoPlayer();
        return *current_;
    }
    static Player* CurrentOrNull() { return current_; }

    // One frame: time, input, start, update, async, tween, routines, frame end, destruction.
    void Tick();
    void TickFrames(int frames);

    const PlayerOptions& Options() const { return options_; }
    // Time::FrameCount() of this player, for layers that keep a player at hand.
    long long FrameCount() const noexcept { return frameCount_; }
    // Inside Tick: the frame's time has advanced and its steps are running.
    bool InFrame() const noexcept { return inFrame_; }
    // How many engine objects were destroyed while this player ran: a layer that keeps many
    // objects at hand tests them only when this has changed.
    std::uint64_t DestructionCount() const noexcept { return destructions_; }
    void SetFixedDeltaTime(double seconds) { options_.fixedDeltaTime = seconds; }
    // This player's async scheduler once it is made (else null): every wait reaches it, so it
    // is kept at hand rather than looked up among the services.
    AsyncScheduler* Scheduler() const noexcept { return scheduler_; }

    // A per-player service, made on first use and destroyed with the player.
    template <class S>
    S& Service() {
        const std::size_t slot = ServiceSlot<S>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot] != nullptr) [[likely]]
            return *static_cast<S*>(serviceSlots_[slot]);
        return AddService<S>(slot);
    }
    // The current player's service once both are made, else null. Nothing on its way is kept
    // across a call, so that a caller asking every frame saves no registers for it.
    template <class S>
    static S* CurrentService() noexcept {
        const std::size_t slot = ServiceSlot<S>();
        const Player* player = current_;
        if (player == nullptr || slot >= player->serviceSlots_.size()) return nullptr;
        return static_cast<S*>(player->serviceSlots_[slot]);
    }

    // Hooks a frame step, run by a layer above the engine. A step belongs to one kind of
    // service; several instances of it (two catalogs) run in the order they hooked.
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // Layers whose work proceeds outside the frame loop (web requests) register it here.
    void AddTransferWatch(TransferWatch watch);
    bool TransfersInFlight() const;

    // Reports an exception that escaped an engine callback as an error line.
    static void ReportException(std::exception_ptr error);

private:
    friend class Time;
    friend class Log;
    friend class Application;
    friend class Screen;
    friend class Input;
    friend class Preferences;
    friend class SceneGraph;
    friend class SceneManager;
    friend class ComponentRunner;
    friend class RoutineRunner;
    friend class ObjectLifetime;
    friend class Instantiator;
    friend class RoutineHandle;
    friend class DateTime;
    friend class AsyncScheduler;

    struct CallbackList {
        std::vector<Component*> items;
        bool holes = false;
    };

    [[noreturn]] static void NoPlayer();
    static std::size_t NextServiceSlot();
    // Gives a service type its slot on first use; out of line, so that the lookup keeps
    // nothing across it.
    [[gnu::noinline]] static std::size_t TakeServiceSlot(std::atomic<std::size_t>& slot) noexcept;
    template <class S>
    static std::size_t ServiceSlot() noexcept {
        // One slot number per service type for the whole process, so that a lookup is an index.
        // Held plus one: 0 is none yet, and the zero start needs no guard on every lookup.
        static constinit std::atomic<std::size_t> slot{0};
        std::size_t held = slot.load(std::memory_order_acquire);
        if (held == 0) [[unlikely]]
            held = TakeServiceSlot(slot);
        return held - 1;
    }
    // Kept out of Service() so that its lookup is inlined.
    template <class S>
    [[gnu::noinline]] S& AddService(std::size_t slot) {
        auto service = std::make_shared<S>(*this);
        S& ref = *service;
        services_.push_back(service);
        if (serviceSlots_.size() <= slot) serviceSlots_.resize(slot + 1, nullptr);
        serviceSlots_[slot] = &ref;
        return ref;
    }
    void AdvanceTime();
    void RunStarts();
    void RunUpdates(bool frameEnd);
    static void CloseHoles(CallbackList& list, int phase);
    void RunDestroyQueue();
    void RunHooks();
    void WaitForTransfers(std::chrono::steady_clock::time_point deadline) const;

    static Player* current_;

    PlayerOptions options_;
    Player* previous_ = nullptr;

    std::uint64_t destructions_ = 0;

    // time
    long long frameCount_ = 0;
    bool inFrame_ = false;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    std::chrono::steady_clock::time_point lastFrame_;
    bool firstFrame_ = true;
    std::int64_t clockStartTicks_ = 0;  // universal
    std::int64_t utcOffsetTicks_ = 0;

    // log
    bool logEnabled_ = true;
    int nextSinkId_ = 1;
    std::map<int, LogSink> sinks_;

    // screen and input
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int sleepTimeout_ = -2;
    std::vector<KeyCode> pendingKeys_, frameKeys_;
    std::vector<Touch> pendingTouches_, frameTouches_;
    MouseState pendingMouse_, frameMouse_;

    // preferences, loaded on first use
    bool prefsLoaded_ = false;
    std::map<std::string, int> prefs_;

    // scenes and objects
    std::vector<std::shared_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandlerId_ = 1;
    std::map<int, std::function<void(const Ref<Scene>&, const Ref<Scene>&)>> sceneChanged_;
    // Every object the player owns; each knows its place, so that it leaves in constant time.
    std::vector<std::shared_ptr<SceneObject>> objects_;
    CallbackList callbackLists_[2];  // update, frame end
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> scratch_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::shared_ptr<Object>> graveyard_;  // freed at the end of the frame

    // routines
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::shared_ptr<RoutineState>> routineScratch_;

    std::array<std::vector<std::function<void()>>, FramePhaseCount> phaseHooks_;
    std::vector<TransferWatch> transferWatches_;
    std::vector<std::shared_ptr<void>> services_;
    std::vector<void*> serviceSlots_;
    AsyncScheduler* scheduler_ = nullptr;
};

}  // namespace Ostrel
