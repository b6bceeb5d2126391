/*
 * Checks an object pool that hands out the last returned object first, and a per-element-type list
 * pool reached through static calls. The fixture's pool reports through callbacks into two
 * counters, so tests see not only which object comes back but also whether a callback ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/foundation/CSObjectPool.h"
#include "ostrel/foundation/ListPool.h"
#include "tests/support/PlayerFixture.h"

namespace PoolTests {

using namespace Ostrel;
using Game::ObjPool::CSObjectPool;
using Game::ObjPool::ListPool;

// Supplies the text shown in the pool's error line. Plain has no ToString, so its type name
// appears there instead.
struct Thing {
    int id = 0;
    std::string ToString() const { return "thing#" + std::to_string(id); }
};

struct Plain {
    int value = 0;
};

class PoolTest : public Testing::PlayerFixture {
protected:
    int pops = 0;
    int pushes = 0;
    // The callbacks write to the counters through the captured fixture, so the pool must not be
    // used beyond the fixture's lifetime.
    CSObjectPool<Thing> pool{[this](const auto&) { ++pops; }, [this](const auto&) { ++pushes; }};
};

TEST_F(PoolTest, EmptyPoolMakesNewObjectsAndRunsTakeOutCallback) {
    const auto a = pool.Pop();
    const auto b = pool.Pop();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The take-out callback runs for newly made objects too, not just for reused ones.
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(pushes, 0);
}

TEST_F(PoolTest, LastGivenBackIsFirstTakenOut) {
    const auto a = pool.Pop();
    const auto b = pool.Pop();
    // After pushing a and then b, the pops give b and then a. With the two initial pops that makes
    // 4.
    pool.Push(a);
    pool.Push(b);
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(pool.Pop(), b);
    EXPECT_EQ(pool.Pop(), a);
    EXPECT_EQ(pops, 4);
    EXPECT_EQ(pool.Count(), 0u);
}

TEST_F(PoolTest, GivingBackTheTopObjectAgainIsRefused) {
    const auto a = pool.Pop();
    a->id = 7;
    pool.Push(a);
    // The refused push changes neither the count nor the push counter; it only adds the error
    // line.
    pool.Push(a);
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(log->Errors(),
              std::vector<std::string>{
                  "CSObjectPool error. Trying to push object that is already in the pool, obj = thing#7"});
}

TEST_F(PoolTest, EqualButDistinctObjectIsAccepted) {
    const auto a = pool.Pop();
    const auto b = pool.Pop();  // same contents, another object
    pool.Push(a);
    // Both have id 0, so a comparison by contents would wrongly refuse b.
    pool.Push(b);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(PoolTest, GivingBackNoneIsIgnoredSilently) {
    pool.Push(nullptr);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(pushes, 0);
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(PoolTest, PoolWithoutCallbacksAndTextOfPlainObjects) {
    // Null callbacks are allowed, and both Pop and Push must work without them.
    CSObjectPool<Plain> plain{nullptr, nullptr};
    const auto p = plain.Pop();
    plain.Push(p);
    plain.Push(p);
    EXPECT_EQ(log->Errors(),
              std::vector<std::string>{
                  "CSObjectPool error. Trying to push object that is already in the pool, obj = PoolTests.Plain"});
}

TEST_F(PoolTest, ListPoolEmptiesListsItTakesBack) {
    auto list = ListPool<int>::Pop();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    list->assign({1, 2, 3});
    // The address is kept to show that the same list returns, emptied, rather than a new one.
    const auto* raw = list.get();
    ListPool<int>::Push(list);
    const auto again = ListPool<int>::Pop();
    EXPECT_EQ(again.get(), raw);
    EXPECT_TRUE(again->empty());
}

TEST_F(PoolTest, ListPoolsOfDifferentElementTypesAreIndependent) {
    auto ints = ListPool<int>::Pop();
    ListPool<int>::Push(ints);
    auto texts = ListPool<std::string>::Pop();
    texts->push_back("x");
    ListPool<std::string>::Push(texts);
    // The string list was returned last, yet the int pool still gives back its own list.
    EXPECT_EQ(ListPool<int>::Pop(), ints);
    EXPECT_EQ(ListPool<std::string>::Pop(), texts);
}

}  // namespace PoolTests
