/*
 * Converts the seen news ids to JSON text and back and keeps that text in the player preferences.
 * Load reads through FromJson and Save writes through ToJson, so both must agree on the "id" key.
 */
#include "game/menu/SeenNews.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"

namespace Corvane::Menu {

SeenNews SeenNews::FromJson(const std::string& text) {
    SeenNews seen;
    // With exceptions turned off, bad text yields a discarded value, which fails the object check
    // below.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("id") || !parsed["id"].is_array()) {
        // Empty text just means nothing was saved yet, so it gets no warning.
        if (!text.empty()) Engine::Log::Warning("SeenNews: stored ids cannot be read");
        return seen;
    }
    // Non-integers are skipped: [4, "x", 7] reads as 4 and 7.
    for (const auto& v : parsed["id"])
        if (v.is_number_integer()) seen.id.push_back(v.get<int>());
    return seen;
}

std::string SeenNews::ToJson() const {
    return nlohmann::json{{"id", id}}.dump();
}

SeenNews SeenNews::Load() {
    return FromJson(Engine::PlayerPrefs::GetString(Key, ""));
}

void SeenNews::Save() const {
    Engine::PlayerPrefs::SetString(Key, ToJson());
    Engine::PlayerPrefs::Save();
}

bool SeenNews::Contains(int newsId) const {
    return std::find(id.begin(), id.end(), newsId) != id.end();
}

bool SeenNews::HasUnread(const std::vector<int>& allNewsId) const {
    return std::any_of(allNewsId.begin(), allNewsId.end(), [this](int n) { return !Contains(n); });
}

}  // namespace Corvane::Menu
