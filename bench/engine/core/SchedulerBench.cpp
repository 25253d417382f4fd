// One frame's resumption of many live sequences that each wait one frame, and the heap bytes a
// live sequence costs (its coroutine frame plus the scheduler's bookkeeping).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {
std::atomic<long long> g_allocated{0};
}

// Replacing the global allocation pair is what lets us count; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocated.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;

class Owner : public Component {};

Coroutine EveryFrame(long long& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

void BM_ResumeSequencesWaitingOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Runtime rt;
    auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
    rt.RunFrame();
    long long ticks = 0;
    long long before = g_allocated.load();
    for (int i = 0; i < count; ++i)
        owner->StartCoroutine(EveryFrame(ticks));
    long long perSequence = (g_allocated.load() - before) / count;
    rt.RunFrame();  // settle queues to their steady size
    for (auto _ : state)
        rt.RunFrame();
    state.counters["bytes_per_sequence"] = static_cast<double>(perSequence);
    state.counters["resumes_per_frame"] = static_cast<double>(count);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_ResumeSequencesWaitingOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
