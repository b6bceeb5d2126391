/*
 * Tests a plain, non-component singleton: creation on first use, a single initialisation, failures
 * in either phase, and concurrent first use. There is no fixture that resets anything, and an
 * instance stays registered once made, so each scenario has its own type and the tests do not
 * disturb each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ostrel/foundation/Singleton.h"

namespace SingletonTests {

class Counter : public Game::Singleton<Counter> {
public:
    Counter() { ++constructed; }
    inline static int constructed = 0;
    int inits = 0;

protected:
    void OnInit() override {
        Singleton::OnInit();
        ++inits;
    }
};

// Reaches its own Instance from OnInit, as services that call each other do.
class SelfReaching : public Game::Singleton<SelfReaching> {
public:
    SelfReaching() { ++constructed; }
    inline static int constructed = 0;
    SelfReaching* seenInOnInit = nullptr;

protected:
    // Works only if the object is registered before OnInit runs and the same thread may enter
    // Instance again. Otherwise this call would create another object or block on itself.
    void OnInit() override { seenInOnInit = &Instance(); }
};

class FailingConstructor : public Game::Singleton<FailingConstructor> {
public:
    // Fails as long as failuresLeft is positive: the first attempt lowers it from 1 to 0 and
    // throws, the second succeeds.
    FailingConstructor() {
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("constructor failed");
        }
    }
    inline static int failuresLeft = 1;
};

class FailingInit : public Game::Singleton<FailingInit> {
public:
    int inits = 0;

protected:
    void OnInit() override {
        ++inits;
        throw std::runtime_error("init failed");
    }
};

class Contended : public Game::Singleton<Contended> {
public:
    Contended() { ++constructed; }
    // Atomic, because several threads would run the constructor if the guard on creation failed.
    inline static std::atomic<int> constructed = 0;
};

TEST(Singleton, MadeOnFirstUseAndInitialisedOnce) {
    // Has to come before the first Instance call, as the type has no way back to the unused state
    // here.
    EXPECT_EQ(Counter::InstanceNotAutoCreate(), nullptr);
    EXPECT_EQ(Counter::constructed, 0);

    Counter& first = Counter::Instance();
    Counter& second = Counter::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counter::InstanceNotAutoCreate(), &first);
    EXPECT_EQ(Counter::constructed, 1);
    EXPECT_EQ(first.inits, 1);

    // Init on an initialised object must not run OnInit again.
    first.Init();
    EXPECT_EQ(first.inits, 1);
}

TEST(Singleton, InstanceFromOnInitIsTheObjectBeingInitialised) {
    SelfReaching& instance = SelfReaching::Instance();
    EXPECT_EQ(instance.seenInOnInit, &instance);
    EXPECT_EQ(SelfReaching::constructed, 1);
}

TEST(Singleton, FailedConstructionRegistersNothingAndIsRetried) {
    EXPECT_THROW(FailingConstructor::Instance(), std::runtime_error);
    EXPECT_EQ(FailingConstructor::InstanceNotAutoCreate(), nullptr);
    // The lock was released: the next call gets through and succeeds.
    FailingConstructor& instance = FailingConstructor::Instance();
    EXPECT_EQ(FailingConstructor::InstanceNotAutoCreate(), &instance);
}

TEST(Singleton, FailedOnInitStaysRegisteredAndIsNotRetried) {
    // The exception reaches the caller, yet the object remains registered. The next Instance call
    // returns it without another OnInit, so inits stays 1.
    EXPECT_THROW(FailingInit::Instance(), std::runtime_error);
    FailingInit* registered = FailingInit::InstanceNotAutoCreate();
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(&FailingInit::Instance(), registered);
    EXPECT_EQ(registered->inits, 1);
}

TEST(Singleton, ConcurrentFirstUseMakesOneInstance) {
    constexpr int threadCount = 16;
    std::vector<Contended*> seen(threadCount, nullptr);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        // The threads spin until go is set, so that their first calls overlap as much as possible.
        // Each one writes only its own slot, and the slots are read after the joins, so the vector
        // needs no lock.
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[static_cast<std::size_t>(i)] = &Contended::Instance();
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(Contended::constructed.load(), 1);
    for (Contended* p : seen) EXPECT_EQ(p, seen.front());
}

}  // namespace SingletonTests
