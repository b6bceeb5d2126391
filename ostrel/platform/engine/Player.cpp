/*
 * Runs the frame loop and backs the static facades for time, logging, screen and input.
 * Constructing a Player makes it current, and the facades read and write that player's fields.
 * Injected input gathers in pending fields until Tick takes it over; Tick then runs first-frame
 * callbacks, updates, phase hooks, routines, frame-end callbacks and queued destruction, in that
 * order. The component lists hold raw pointers in which null marks a component that left, so loops
 * skip nulls, and RunUpdates compacts its list before and after a pass, not during it.
 */
#include "ostrel/platform/engine/Player.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {
namespace {
constexpr float MaximumDeltaTime = 1.0f / 3.0f;
constexpr int MaximumUtcOffsetMinutes = 14 * 60;

DateTime SystemClockNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
    return DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).AddTicks(ticks.count());
}

// tm_gmtoff is in seconds east of universal time: 19800 gives 330 minutes.
int SystemUtcOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}
}  // namespace

DateTime PlayerOptions::DefaultClockStart() { return DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc); }

// Option and directory failures throw before current_ changes, so they leave the former player
// current.
Player::Player(PlayerOptions options) : options_(std::move(options)) {
    if (options_.persistentDataPath.empty()) {
        options_.persistentDataPath = (std::filesystem::current_path() / "PersistentData").string();
    }
    std::filesystem::create_directories(options_.persistentDataPath);
    screenWidth_ = options_.screenWidth;
    screenHeight_ = options_.screenHeight;
    const int offsetMinutes = options_.utcOffsetMinutes.value_or(options_.realTime ? SystemUtcOffsetMinutes() : 0);
    if (offsetMinutes < -MaximumUtcOffsetMinutes || offsetMinutes > MaximumUtcOffsetMinutes) {
        throw EngineError("the time zone offset must lie within 14 hours of universal time");
    }
    utcOffsetTicks_ = offsetMinutes * TimeSpan::TicksPerMinute;
    const DateTime start =
        options_.clockStart.value_or(options_.realTime ? SystemClockNow() : PlayerOptions::DefaultClockStart());
    // clockStartTicks_ is universal time, so a Local start loses the offset: 12:00 at 120 minutes
    // east is kept as 10:00. Other kinds are taken as universal already.
    clockStartTicks_ = start.Kind() == DateTimeKind::Local ? start.AddTicks(-utcOffsetTicks_).Ticks() : start.Ticks();
    // The player must be current before the scene is made, since CreateScene is not passed one.
    // previous_ lets players nest; destroying them in reverse order restores each former one.
    previous_ = current_;
    current_ = this;
    SceneManager::CreateScene("Main");
}

Player::~Player() {
    sceneChanged_.clear();
    // Objects first: their destruction callbacks may still use services.
    while (!scenes_.empty()) SceneManager::UnloadScene(Ref<Scene>(scenes_.back()));
    // The copy keeps each object alive and the loop valid while destruction changes objects_.
    const std::vector<std::shared_ptr<SceneObject>> remaining = objects_;
    for (const auto& object : remaining) DestroyImmediate(Ref<SceneObject>(object));
    RoutineRunner::Clear(*this);
    destroyQueue_.clear();
    for (const auto& object : graveyard_) ObjectLifetime::ReleaseReferences(*object);
    graveyard_.clear();
    transferWatches_.clear();
    while (!services_.empty()) services_.pop_back();
    serviceSlots_.clear();
    // This player stays current until here, so facade calls made by callbacks and service
    // destructors above still reach it.
    current_ = previous_;
}

std::size_t Player::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

// Slot 0 is stored as 1. On a lost race the exchange loads the winner's value into held; the
// loser's number stays unused and leaves a null gap in serviceSlots_.
std::size_t Player::TakeServiceSlot(std::atomic<std::size_t>& slot) noexcept {
    std::size_t held = 0;
    const std::size_t taken = NextServiceSlot() + 1;
    // Two threads asking first both take a number; the first to store it wins.
    if (slot.compare_exchange_strong(held, taken, std::memory_order_acq_rel)) return taken;
    return held;
}

Player* Player::current_ = nullptr;

void Player::NoPlayer() { throw EngineError("no player is running"); }

void Player::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    phaseHooks_.at(static_cast<std::size_t>(phase)).push_back(std::move(hook));
}

void Player::ReportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception");
    }
}

void Player::AddTransferWatch(TransferWatch watch) { transferWatches_.push_back(std::move(watch)); }

bool Player::TransfersInFlight() const {
    return std::any_of(transferWatches_.begin(), transferWatches_.end(),
                       [](const TransferWatch& watch) { return watch.inFlight(); });
}

// All watches share one deadline, so their waits do not add up. A watch gets at most one wait per
// call, and one with nothing in flight is passed over.
void Player::WaitForTransfers(std::chrono::steady_clock::time_point deadline) const {
    for (const TransferWatch& watch : transferWatches_) {
        if (std::chrono::steady_clock::now() >= deadline) return;
        if (watch.inFlight()) watch.waitUntil(deadline);
    }
}

void Player::Tick() {
    const auto frameStart =
        options_.waitForTransfers ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    AdvanceTime();
    inFrame_ = true;
    // Input injected from here on, even by this frame's callbacks, lands in the pending fields and
    // shows in the next Tick. A mouse pressed and released between two frames gives wentDown and
    // wentUp with held false.
    frameKeys_ = std::exchange(pendingKeys_, {});
    frameTouches_ = std::exchange(pendingTouches_, {});
    frameMouse_ = pendingMouse_;
    pendingMouse_.wentDown = pendingMouse_.wentUp = pendingMouse_.moved = false;
    // Starts come before the updates, so that a component's OnFirstFrame precedes its first
    // OnFrame.
    RunStarts();
    RunUpdates(false);
    RunHooks();
    RoutineRunner::Step(*this);
    RunUpdates(true);
    RunDestroyQueue();
    for (const auto& object : graveyard_) ObjectLifetime::ReleaseReferences(*object);
    graveyard_.clear();
    inFrame_ = false;
    if (options_.waitForTransfers) {
        // The deadline counts from the frame's start, so time spent on the steps shortens the
        // wait: with a 16 ms step, 10 ms of work leaves 6 ms.
        WaitForTransfers(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(options_.fixedDeltaTime)));
    }
}

void Player::RunHooks() {
    // A hook may create a service that adds a hook: run a copy, never a reference into a list.
    for (const auto& step : phaseHooks_) {
        // The size is read anew each time, so a hook added to the running step still runs this
        // frame, while one added to an earlier step waits for the next.
        for (std::size_t i = 0; i < step.size(); ++i) {
            const std::function<void()> hook = step[i];
            ComponentRunner::Guard(hook);
        }
    }
}

void Player::TickFrames(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

void Player::AdvanceTime() {
    double dt = options_.fixedDeltaTime;
    if (options_.realTime) {
        const auto now = std::chrono::steady_clock::now();
        if (!firstFrame_) dt = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        // Caps a stall: a 2 s gap counts as a third of a second, so with timeScale_ 2 deltaTime_
        // is about 0.67.
        dt = std::min<double>(dt, MaximumDeltaTime);
    }
    firstFrame_ = false;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += dt;
    time_ += static_cast<double>(deltaTime_);
}

void Player::RunStarts() {
    // The batch is taken out and its indices reset before any callback runs, so a component queued
    // by a callback waits in pendingStarts_ for the next frame.
    scratch_.swap(pendingStarts_);
    pendingStarts_.clear();
    for (Component* c : scratch_)
        if (c != nullptr) c->startIndex_ = Component::NotListed;
    for (Component* c : scratch_) {
        if (c == nullptr || c->IsDestroyed() || c->started_) continue;
        if (!c->live_) continue;  // queued again when it is enabled
        // Set before the callback, so that a component queued again from inside it is not started
        // twice.
        c->started_ = true;
        ComponentRunner::Guard([c] { c->OnFirstFrame(); });
        // OnFirstFrame may disable or destroy its own component, so both are checked again before
        // it joins the updaters.
        if (c->live_ && !c->IsDestroyed()) ComponentRunner::AddUpdater(*c);
    }
    scratch_.clear();
}

void Player::RunUpdates(bool frameEnd) {
    const int phase = frameEnd ? 1 : 0;
    CallbackList& list = callbackLists_[phase];
    CloseHoles(list, phase);
    // Index, not iterator: callbacks may append (seen from the next phase on) or leave holes.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (c == nullptr) continue;
        try {
            if (frameEnd) {
                c->OnFrameEnd();
            } else {
                c->OnFrame();
            }
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    CloseHoles(list, phase);
}

// Compacts in place and keeps the order: [A, null, B] becomes [A, B], and B's callbackIndex_ goes
// from 2 to 1 to match. kept never passes the read position, so no unread entry is overwritten.
void Player::CloseHoles(CallbackList& list, int phase) {
    if (!list.holes) return;
    list.holes = false;
    std::size_t kept = 0;
    for (Component* c : list.items) {
        if (c == nullptr) continue;
        c->callbackIndex_[phase] = kept;
        list.items[kept++] = c;
    }
    list.items.resize(kept);
}

// Destruction may queue more objects, so batches are taken until none is left; the exchange keeps
// the inner loop off a vector that may grow.
void Player::RunDestroyQueue() {
    while (!destroyQueue_.empty()) {
        auto queue = std::exchange(destroyQueue_, {});
        for (const auto& object : queue) DestroyImmediate(object);
    }
}

// ---- facades ----

long long Time::FrameCount() { return Player::Current().FrameCount(); }
float Time::DeltaTime() { return Player::Current().deltaTime_; }
float Time::UnscaledDeltaTime() { return Player::Current().unscaledDeltaTime_; }
double Time::TimeSinceStart() { return Player::Current().time_; }
double Time::UnscaledTimeSinceStart() { return Player::Current().unscaledTime_; }
float Time::TimeScale() { return Player::Current().timeScale_; }
// A negative or NaN scale becomes 0, which halts scaled time while unscaled time runs on.
void Time::SetTimeScale(float scale) { Player::Current().timeScale_ = std::max(0.0f, scale); }

// With a player current, lines go to its sinks in id order, and without sinks nothing is printed.
// Standard output is the fallback when no player is current.
void Log::Write(LogLevel level, std::string_view line) {
    Player* player = Player::CurrentOrNull();
    if (player == nullptr) {
        WriteToStandardOutput(level, line);
        return;
    }
    if (!player->logEnabled_) return;
    for (const auto& [id, sink] : player->sinks_) sink(level, line);
}

bool Log::Enabled() { return Player::Current().logEnabled_; }
void Log::SetEnabled(bool enabled) { Player::Current().logEnabled_ = enabled; }

int Log::AddSink(LogSink sink) {
    Player& player = Player::Current();
    const int id = player.nextSinkId_++;
    player.sinks_.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { Player::Current().sinks_.erase(id); }

void Log::WriteToStandardOutput(LogLevel level, std::string_view line) {
    switch (level) {
        case LogLevel::Info: std::cout << line << '\n'; break;
        case LogLevel::Warning: std::cout << "[warning] " << line << '\n'; break;
        case LogLevel::Error: std::cout << "[error] " << line << '\n'; break;
    }
    std::cout.flush();
}

const std::string& Application::PersistentDataPath() { return Player::Current().options_.persistentDataPath; }
const std::string& Application::Version() { return Player::Current().options_.applicationVersion; }
bool Application::IsEditor() { return Player::Current().options_.isEditor; }
int Application::TargetFrameRate() { return Player::Current().targetFrameRate_; }
void Application::SetTargetFrameRate(int frameRate) { Player::Current().targetFrameRate_ = frameRate; }
const std::string& Application::DeviceUniqueIdentifier() { return Player::Current().options_.deviceUniqueIdentifier; }

int Screen::Width() { return Player::Current().screenWidth_; }
int Screen::Height() { return Player::Current().screenHeight_; }
void Screen::SetSize(int width, int height) {
    Player::Current().screenWidth_ = width;
    Player::Current().screenHeight_ = height;
}
int Screen::SleepTimeout() { return Player::Current().sleepTimeout_; }
void Screen::SetSleepTimeout(int timeout) { Player::Current().sleepTimeout_ = timeout; }

bool Input::GetKeyDown(KeyCode key) {
    const auto& keys = Player::Current().frameKeys_;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
int Input::TouchCount() { return static_cast<int>(Player::Current().frameTouches_.size()); }
// at() throws for an index outside 0 to TouchCount() - 1; a negative one converts to a huge value
// and is caught as well.
Touch Input::GetTouch(int index) { return Player::Current().frameTouches_.at(static_cast<std::size_t>(index)); }
void Input::InjectKeyDown(KeyCode key) { Player::Current().pendingKeys_.push_back(key); }
void Input::InjectTouch(Touch touch) { Player::Current().pendingTouches_.push_back(touch); }
Vector2 Input::MousePosition() { return Player::Current().frameMouse_.position; }
bool Input::GetMouseButton() { return Player::Current().frameMouse_.held; }
bool Input::GetMouseButtonDown() { return Player::Current().frameMouse_.wentDown; }
bool Input::GetMouseButtonUp() { return Player::Current().frameMouse_.wentUp; }
const MouseState& Input::Mouse() { return Player::Current().frameMouse_; }
// moved sticks until the next Tick: going from (0, 0) to (5, 0) and back still reports a move.
void Input::InjectMouseMove(Vector2 position) {
    MouseState& mouse = Player::Current().pendingMouse_;
    mouse.moved = mouse.moved || !(mouse.position == position);
    mouse.position = position;
}
void Input::InjectMouseDown(Vector2 position) {
    InjectMouseMove(position);
    MouseState& mouse = Player::Current().pendingMouse_;
    mouse.held = mouse.wentDown = true;
}
void Input::InjectMouseUp(Vector2 position) {
    InjectMouseMove(position);
    MouseState& mouse = Player::Current().pendingMouse_;
    mouse.held = false;
    mouse.wentUp = true;
}

}  // namespace Ostrel
