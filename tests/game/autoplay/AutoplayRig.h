/*
 * Stands in for both ends of the autoplayer: the board answers its questions from plain vectors,
 * and the surface collects the touches it sends back. Tests change the vectors between frames, and
 * the next query sees the change at once. Lane numbers index the vectors directly without a range
 * check, so they must lie between 0 and MaxLanes() - 1. The lane count follows ghosts alone, so
 * patterns needs an entry for every lane in use.
 */
#pragma once
// A fake board the autoplayer looks at (lanes with progress values and symbols) and a touch
// surface that writes down every pointer event with the frame it came in.

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/autoplay/IAutoplayBoard.h"
#include "game/autoplay/IPointerInput.h"

namespace AutoplayTest {

using namespace Corvane::Gameplay;

struct FakeBoard final : IAutoplayBoard {
    bool ongoing = true;
    std::vector<std::vector<float>> ghosts = std::vector<std::vector<float>>(4);
    std::vector<std::string> patterns{"Circle", "Triangle", "Star", "Check"};
    bool GameOngoing() const override { return ongoing; }
    int MaxLanes() const override { return static_cast<int>(ghosts.size()); }
    bool HasGhostOnLane(int lane) const override {
        return !ghosts[static_cast<size_t>(lane)].empty();
    }
    float LeadingGhostProgress(int lane) const override {
        // Stays -1 for an empty lane, below the progress values the tests use.
        float best = -1.0f;
        for (float p : ghosts[static_cast<size_t>(lane)])
            best = std::max(best, p);
        return best;
    }
    std::string PatternOnLane(int lane) const override {
        return patterns[static_cast<size_t>(lane)];
    }
};

struct PointerEvent {
    char kind;  // 'd'own, 'm'ove, 'u'p
    int id;
    Engine::Vector2 at;
    int frame;
    double time;
};

struct RecordingSurface final : IPointerInput {
    std::vector<PointerEvent> events;
    void Add(char kind, int id, Engine::Vector2 at) {
        // Stamped with the engine clock on arrival, so a test can check both reaction times and
        // one event per frame.
        events.push_back({kind, id, at, Engine::Time::frameCount(), Engine::Time::timeAsDouble()});
    }
    void OnPointerDown(int id, Engine::Vector2 at) override { Add('d', id, at); }
    void OnDrag(int id, Engine::Vector2 at) override { Add('m', id, at); }
    void OnPointerUp(int id, Engine::Vector2 at) override { Add('u', id, at); }
    int Count(char kind) const {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }
};

}  // namespace AutoplayTest
