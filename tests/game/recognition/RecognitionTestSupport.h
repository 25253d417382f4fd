/*
 * Gives the tests hand-made inputs whose scores can be predicted, next to the real data that they
 * share read-only.
 */
#pragma once
// Small builders shared by the recogniser's tests: templates from literal clouds, a catalogue
// from (name, limit) pairs, and the shipped store loaded once.

#include <string>
#include <utility>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/PatternsInfo.h"
#include "game/recognition/PointCloudGestureTemplate.h"

namespace RecognitionTest {

using PatternRecognition::Point;

// Takes the points as given, with no stroke ids, one stroke and a nominal size of 1 by 1, so a
// test can place a cloud at an exact distance.
inline PatternRecognition::PointCloudGestureTemplate Cloud(std::string name,
                                                           std::vector<Point> points) {
    return PatternRecognition::PointCloudGestureTemplate(std::move(name), std::move(points), {}, 1,
                                                         {1, 1});
}

// The sprite path is built from the name, so lookups by sprite can be tested too. Repeated names
// stay separate entries.
inline std::vector<PatternRecognition::PatternsInfo> Catalogue(
    std::vector<std::pair<std::string, float>> limits) {
    std::vector<PatternRecognition::PatternsInfo> out;
    for (auto& [name, limit] : limits)
        out.push_back({name, "sprites/patterns/" + name + ".svg", limit, 1.0f});
    return out;
}

// The pointers refer to the list's own elements, so the list must outlive the result and must not
// grow meanwhile.
inline std::vector<const PatternRecognition::PointCloudGestureTemplate*> Pointers(
    const std::vector<PatternRecognition::PointCloudGestureTemplate>& list) {
    std::vector<const PatternRecognition::PointCloudGestureTemplate*> out;
    for (const auto& t : list)
        out.push_back(&t);
    return out;
}

// The first call loads the store and later calls reuse it. The load's outcome is not returned, so
// a test that depends on it checks IsLoaded.
inline const PatternRecognition::C_DataManager& ShippedStore() {
    static PatternRecognition::C_DataManager store;
    static bool loaded = [] {
        std::string error;
        return store.LoadFromFolder(PatternRecognition::C_DataManager::DefaultFolder(), &error);
    }();
    (void)loaded;
    return store;
}

}  // namespace RecognitionTest
