#pragma once
// Runs f(i) for every i below n on a few threads; the calls must be independent.

#include <algorithm>
#include <thread>
#include <vector>

namespace PatternRecognition {

template <typename F>
void ParallelFor(size_t n, F&& f) {
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 6);
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (size_t i = w; i < n; i += workers)
                f(i);
        });
    for (std::thread& t : threads)
        t.join();
}

}  // namespace PatternRecognition
