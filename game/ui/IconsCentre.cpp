/*
 * Loads the icon tables from JSON or an installed source and answers lookups on them. Instance()
 * is the way in: it loads when nothing is held and keeps the result in per-runtime state until
 * Release or SetSource drops it. FromJson is lenient about single fields, which fall back to
 * defaults, and rejects only text that is not a JSON object. The getters then read the held tables
 * directly.
 */
#include "game/ui/IconsCentre.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/records/EnumNames.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Core {

namespace {
// The source lives beside the centre rather than in it, so Release can drop the tables and still
// leave the source for the next load.
struct CentreState {
    IconsCentre centre;
    IconsCentre::Source source;
    bool loaded = false;
};
Engine::RuntimeLocal<CentreState> g_centre;
CentreState& State() {
    return g_centre.Get();
}

// Accepts an enum as a number or a name. A number is cast without a range check, while an unknown
// name, another JSON type or a missing key gives the fallback.
template <class E>
E ReadEnum(const nlohmann::json& j, const char* key, E fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j.at(key);
    if (v.is_number_integer()) return static_cast<E>(v.get<int>());
    if (v.is_string())
        if (auto e = EnumFromName<E>(v.get<std::string>())) return *e;
    return fallback;
}

// A missing or non-string value becomes an empty string, which the tables read as no picture.
std::string ReadString(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : std::string();
}

// Only the exact text "HAND_B" or the number 1 selects HAND_B; other text and a missing key give
// HAND_A.
CharacterHandType ReadHand(const nlohmann::json& j) {
    if (!j.contains("handType")) return CharacterHandType::HAND_A;
    const auto& v = j.at("handType");
    if (v.is_number_integer()) return static_cast<CharacterHandType>(v.get<int>());
    return v.is_string() && v.get<std::string>() == "HAND_B" ? CharacterHandType::HAND_B
                                                             : CharacterHandType::HAND_A;
}

// Returns a reference, so the empty fallback must be static; a local one would be gone before the
// caller's loop starts. With it, a missing or mistyped key simply loops zero times.
const nlohmann::json& Array(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    return j.contains(key) && j.at(key).is_array() ? j.at(key) : empty;
}

// Returns null when the file is not found, cannot be opened or does not parse. Only the parse
// failure is logged, since Instance() treats an absent file as empty tables.
std::shared_ptr<IconsCentreSettings> LoadFromAssets() {
    auto path =
        Engine::AssetPaths::Resolve(std::string("data/") + IconsCentre::ResourceName + ".json");
    if (!path) return nullptr;
    std::ifstream in(*path);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto settings = IconsCentre::FromJson(text.str(), &error);
    if (!settings) Engine::Log::Error("IconsCentre: " + *path + ": " + error);
    return settings;
}
}  // namespace

// Leaves _settings non-null, which the getters need because they dereference it unchecked. A
// failed load is stored as empty tables, so it is not tried again on each call but only after
// Release.
IconsCentre& IconsCentre::Instance() {
    CentreState& s = State();
    if (!s.loaded || !s.centre._settings) {
        std::shared_ptr<IconsCentreSettings> loaded = s.source ? s.source() : LoadFromAssets();
        s.centre._settings = loaded ? loaded : std::make_shared<IconsCentreSettings>();
        s.loaded = true;
    }
    return s.centre;
}

// Releasing after the swap makes the next Instance() read from the new source instead of keeping
// the old tables.
void IconsCentre::SetSource(Source source) {
    State().source = std::move(source);
    Release();
}

// References and pointers handed out by the getters may dangle after this, as the centre gives up
// its share of the tables. Fetch them again through Instance().
void IconsCentre::Release() {
    State().loaded = false;
    State().centre._settings.reset();
}

std::shared_ptr<IconsCentreSettings> IconsCentre::FromJson(const std::string& json,
                                                           std::string* error) {
    // The last argument turns parse exceptions off; bad text yields a discarded value, which the
    // next check catches.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error) *error = "not a JSON object";
        return nullptr;
    }
    auto settings = std::make_shared<IconsCentreSettings>();
    // An element that is not an object still adds an entry, with the default type and empty names,
    // because contains() is false for it.
    for (const auto& g : Array(root, "characterIconGroup")) {
        CharacterIconGroup group;
        group.characterType = ReadEnum(g, "characterType", CharacterType::JonesJr);
        group.characterSprite = ReadString(g, "characterSprite");
        group.roundCharacterSprite = ReadString(g, "roundCharacterSprite");
        for (const auto& h : Array(g, "allTypeOfHands"))
            group.allTypeOfHands.push_back(
                {ReadHand(h), ReadString(h, "frontHand"), ReadString(h, "backHand")});
        settings->characterIconScriptable.characterIconGroup.push_back(std::move(group));
    }
    // The braces fill WeaponIconGroup in member order: hand, weapon, sprite. Reordering that
    // struct's fields means changing this list, and the chest and shop lists below work the same
    // way.
    for (const auto& g : Array(root, "weaponIconGroup"))
        settings->weaponIconScriptable.weaponIconGroup.push_back(
            {ReadHand(g), ReadEnum(g, "weaponType", WeaponType::Default),
             ReadString(g, "wpnSprite")});
    for (const auto& g : Array(root, "chestIconGroups"))
        settings->chestIconScriptable.chestIconGroups.push_back(
            {ReadEnum(g, "chestType", ChestType::None), ReadString(g, "unlockedSprite"),
             ReadString(g, "notUnlockedSprite"), ReadString(g, "unlockingSprite"),
             ReadString(g, "openedOpenCoverSprite")});
    for (const auto& g : Array(root, "shopIconGroups"))
        settings->shopIconScriptable.shopIconGroups.push_back(
            {ReadEnum(g, "shopItemType", ShopItemType::Coins), ReadString(g, "icon")});
    return settings;
}

const std::vector<CharacterIconGroup>& IconsCentre::GetCharacterIconGroups() const {
    return _settings->characterIconScriptable.characterIconGroup;
}

// Unlike GetCharacterSprite, this logs nothing when the type has no entry.
std::optional<std::string> IconsCentre::GetCharacterRoundIcon(CharacterType type) const {
    for (const auto& g : GetCharacterIconGroups())
        if (g.characterType == type) return g.roundCharacterSprite;
    return std::nullopt;
}

const std::vector<WeaponIconGroup>& IconsCentre::GetWeaponIconGroups() const {
    return _settings->weaponIconScriptable.weaponIconGroup;
}

const std::vector<ChestIconGroup>& IconsCentre::GetChestIconGroups() const {
    return _settings->chestIconScriptable.chestIconGroups;
}

// The pointer leads into the loaded table, so it must not be kept across Release or SetSource.
const ChestIconGroup* IconsCentre::GetChestIconGroup(ChestType type) const {
    for (const auto& g : GetChestIconGroups())
        if (g.chestType == type) return &g;
    return nullptr;
}

const std::vector<ShopIconGroup>& IconsCentre::GetShopIconGroups() const {
    return _settings->shopIconScriptable.shopIconGroups;
}

std::optional<std::string> IconsCentre::GetShopIconByItemType(ShopItemType type) const {
    for (const auto& g : GetShopIconGroups())
        if (g.shopItemType == type) return g.icon;
    return std::nullopt;
}

}  // namespace Corvane::Core
