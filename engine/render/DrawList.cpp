/*
 * Reads the fields shared by all draw commands and works out the drawing order as a list of
 * indices, leaving the commands themselves in submission order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace Engine {

// The visitor compiles only if every command type has a `space` member; SortOf and ClipOf ask the
// same for `sort` and `clip`.
DrawSpace DrawList::SpaceOf(const DrawCommand& c) {
    return std::visit([](const auto& d) { return d.space; }, c);
}

SortKey DrawList::SortOf(const DrawCommand& c) {
    return std::visit([](const auto& d) { return d.sort; }, c);
}

DrawClip DrawList::ClipOf(const DrawCommand& c) {
    return std::visit([](const auto& d) { return d.clip; }, c);
}

std::vector<size_t> DrawList::SortedOrder() const {
    struct Key {
        int space, layer, order;
    };
    // Keys are read once per command, so the many comparisons of the sort need no variant visits.
    std::vector<Key> keys;
    keys.reserve(_commands.size());
    for (const auto& c : _commands) {
        SortKey s = SortOf(c);
        keys.push_back({static_cast<int>(SpaceOf(c)), s.sortingLayer, s.orderInLayer});
    }
    std::vector<size_t> order(_commands.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stability keeps submission order among equal keys. A canvas command in layer 0 followed by a
    // world command in layer 5 gives {1, 0}, as space is compared first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        return std::tie(ka.space, ka.layer, ka.order) < std::tie(kb.space, kb.layer, kb.order);
    });
    return order;
}

}  // namespace Engine
