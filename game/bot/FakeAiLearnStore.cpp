/*
 * Turns the player's recorded intervals into JSON text and back, and keeps that text in the player
 * preferences. Save writes what Format returns, and Load hands the stored text to Parse. One bad
 * element makes Parse reject the whole text, which Load answers with an empty list, so its caller
 * needs no error path.
 */
#include "game/bot/FakeAiLearnStore.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"

namespace Corvane::Gameplay {

std::optional<ReactionSequences> FakeAiLearnStore::Parse(std::string_view text) {
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    ReactionSequences sequences;
    for (const auto& inner : json) {
        if (!inner.is_array()) return std::nullopt;
        std::vector<float> sequence;
        for (const auto& value : inner) {
            if (!value.is_number()) return std::nullopt;
            double seconds = value.get<double>();
            if (!std::isfinite(seconds) || seconds < 0.0) return std::nullopt;
            sequence.push_back(static_cast<float>(seconds));
        }
        if (!sequence.empty()) sequences.push_back(std::move(sequence));
    }
    // Empty sequences are already gone and do not count here. With 53 left, the first 3 are erased
    // and the newest 50 stay in order.
    if (sequences.size() > MaxSequences)
        sequences.erase(
            sequences.begin(),
            sequences.begin() + static_cast<std::ptrdiff_t>(sequences.size() - MaxSequences));
    return sequences;
}

// Does not apply MaxSequences; a longer list is written whole and cut when Parse reads it. An
// interval of 1.23456 seconds is stored as 1.2346.
std::string FakeAiLearnStore::Format(const ReactionSequences& sequences) {
    nlohmann::json json = nlohmann::json::array();
    for (const auto& sequence : sequences) {
        nlohmann::json inner = nlohmann::json::array();
        // Milliseconds are all the replay needs; shorter numbers keep the stored text small.
        for (float seconds : sequence)
            inner.push_back(std::round(static_cast<double>(seconds) * 1e4) / 1e4);
        json.push_back(std::move(inner));
    }
    return json.dump();
}

ReactionSequences FakeAiLearnStore::Load() {
    if (!Engine::PlayerPrefs::HasKey(Key)) return {};
    std::string text = Engine::PlayerPrefs::GetString(Key);
    if (text.empty()) return {};
    auto parsed = Parse(text);
    if (!parsed) {
        Engine::Log::Warning("BotBehaviour: stored FakeAiLearn is unreadable, starting without it");
        return {};
    }
    return *parsed;
}

bool FakeAiLearnStore::Save(const ReactionSequences& sequences) {
    Engine::PlayerPrefs::SetString(Key, Format(sequences));
    return Engine::PlayerPrefs::Save();
}

}  // namespace Corvane::Gameplay
