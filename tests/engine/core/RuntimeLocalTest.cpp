/*
 * Checks a global slot that holds a separate value for each Runtime. Access goes to the value of
 * the current runtime, which is the one made last and, once that ends, the one before it. The
 * tests switch runtimes by opening and closing scopes, and look at fresh values, separate
 * addresses and the order of destruction.
 */
#include "engine/core/RuntimeLocal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace {

using Engine::Runtime;
using Engine::RuntimeLocal;

struct LocalCounter {
    int value = 0;
};

// Notes its own end in a list that outlives it.
struct EndProbe {
    // While this is null the probe ends without recording anything.
    std::vector<int>* ends = nullptr;
    int id = 0;
    ~EndProbe() {
        if (ends) ends->push_back(id);
    }
};

RuntimeLocal<LocalCounter> g_counter;
RuntimeLocal<EndProbe> g_first;
RuntimeLocal<EndProbe> g_second;

TEST(RuntimeLocalTest, EachRuntimeStartsFromAFreshValue) {
    {
        Runtime rt;
        g_counter->value = 5;
        EXPECT_EQ(g_counter.Get().value, 5);
    }
    Runtime rt;
    EXPECT_EQ(g_counter.Get().value, 0);
}

TEST(RuntimeLocalTest, TwoLiveRuntimesNeverShareAValue) {
    auto first = std::make_unique<Runtime>();
    g_counter->value = 1;
    // Keeps the address, so that the check below can tell the very same object from an equal copy.
    LocalCounter* firstValue = &g_counter.Get();
    {
        Runtime second;
        EXPECT_EQ(g_counter.Get().value, 0);
        g_counter->value = 2;
        EXPECT_NE(&g_counter.Get(), firstValue);
    }
    // The earlier runtime is current again once the later one has ended.
    EXPECT_EQ(Runtime::Current(), first.get());
    EXPECT_EQ(&g_counter.Get(), firstValue);
    EXPECT_EQ(firstValue->value, 1);
}

TEST(RuntimeLocalTest, ValuesEndWithTheirRuntimeLastMadeFirst) {
    // Declared outside the runtime's scope because the probes still write to it while the runtime
    // ends.
    std::vector<int> ends;
    {
        Runtime rt;
        // The ids follow the order of first use, 1 and then 2, so ending in reverse gives 2, 1.
        g_first->ends = &ends;
        g_first->id = 1;
        g_second->ends = &ends;
        g_second->id = 2;
        EXPECT_TRUE(ends.empty());
    }
    EXPECT_EQ(ends, (std::vector<int>{2, 1}));
}

TEST(RuntimeLocalTest, WithoutARuntimeTheSlotKeepsAValueOfItsOwn) {
    // A runtime left over from elsewhere would take the value below, and the slot's own one would
    // go untested.
    ASSERT_EQ(Runtime::Current(), nullptr);
    g_counter->value = 7;
    EXPECT_EQ(g_counter.Get().value, 7);
    {
        Runtime rt;
        EXPECT_EQ(g_counter.Get().value, 0);
    }
    EXPECT_EQ(g_counter.Get().value, 7);
}

}  // namespace

namespace {

RuntimeLocal<bool> g_flag;

TEST(RuntimeLocalTest, ASlotReadsAndAssignsLikeItsValue) {
    Runtime rt;
    EXPECT_FALSE(g_flag);
    g_flag = true;
    EXPECT_TRUE(g_flag);
    // Binds to the stored value itself, not a copy, so the write below shows through the slot.
    bool& value = g_flag;
    value = false;
    EXPECT_FALSE(g_flag.Get());
}

}  // namespace
