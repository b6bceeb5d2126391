#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Game {

// One instance per plain (non-component) service type, made on first use.
//
//   class Login1 : public Game::Singleton<Login1> {
//   public:
//       Login1() = default;   // public and parameterless: the base makes it
//   protected:
//       void OnInit() override { Singleton::OnInit(); ... }
//   };
//   Login1& login = Login1::Instance();
//
// Instance() is safe from any thread. The instance is published before OnInit runs, so
// OnInit (and whatever it calls) can reach Instance() without making a second one; the
// price is that another thread may see the instance while OnInit is still running.
// The instance lives until the program ends.
template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    // The instance, made (and initialised) on first use. An exception from T's
    // constructor leaves nothing registered; one from OnInit leaves the instance
    // registered and counted as initialised. Either way it reaches the caller.
    static T& Instance() {
        if (T* existing = _instance.load(std::memory_order_acquire)) [[likely]] {
            return *existing;
        }
        return CreateInstance();
    }

    // The instance, or nullptr before first use. Never creates, locks or logs.
    static T* InstanceNotAutoCreate() { return _instance.load(std::memory_order_acquire); }

    // Runs OnInit once per instance; the flag is set first, so a failing OnInit is
    // never retried and a nested Init does nothing.
    void Init() {
        if (_IsSingletonInit) return;
        _IsSingletonInit = true;
        OnInit();
    }

protected:
    Singleton() = default;

    virtual void OnInit() {}

    inline static std::atomic<T*> _instance{nullptr};
    inline static std::mutex _lock;
    bool _IsSingletonInit = false;

private:
    static T& CreateInstance() {
        const std::lock_guard guard(_lock);
        if (T* existing = _instance.load(std::memory_order_acquire)) return *existing;
        auto created = std::make_unique<T>();
        T& instance = *created;
        storage_ = std::move(created);
        _instance.store(&instance, std::memory_order_release);
        instance.Init();
        return instance;
    }

    // Owns the instance; written only under _lock, never cleared.
    inline static std::unique_ptr<T> storage_;
};

}  // namespace Game
