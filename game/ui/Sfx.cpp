/*
 * Converts effects and tracks between enum values, names and asset paths, using two tables indexed
 * by the enum's number.
 */
#include "game/ui/Sfx.h"

#include <array>

namespace Corvane::Core {

namespace {
// Order must follow the Sfx values: Ice_Gun is 2, so its name stands at index 2. A new effect
// needs its enum value, its name here and a higher SfxCount together.
constexpr std::array<std::string_view, SfxCount> SfxNames = {
    "Devolve_Particle", "Element_Electro", "Ice_Gun",           "Laser_Beam", "Photon_Wave",
    "Quantum_Freeze",   "Single_Note",     "Time_Lag",          "Ecto_Blast", "Ecto_Radiation",
    "Default_Gun",      "Button_Press",    "Ghost_Die",         "Player_Die", "Combo_2",
    "Combo_3",          "Combo_4",         "Combo_5",           "Combo_6",    "Window_Pop_Up",
    "Chest_Drop",       "Chest_Card_Spin", "Chest_Card_Display"};

constexpr std::array<std::string_view, BackgroundMusicCount> MusicNames = {"Menu", "InGame"};
}  // namespace

std::string_view SfxName(Sfx sfx) {
    // The unsigned cast turns a negative value into a huge one, so the single upper bound check
    // covers both ends.
    auto i = static_cast<size_t>(sfx);
    return i < SfxNames.size() ? SfxNames[i] : std::string_view("Unknown");
}

// Compares exactly, including case; an unlisted name gives nullopt.
std::optional<Sfx> SfxFromName(std::string_view name) {
    for (size_t i = 0; i < SfxNames.size(); ++i)
        if (SfxNames[i] == name) return static_cast<Sfx>(i);
    return std::nullopt;
}

std::string_view BackgroundMusicName(BackgroundMusic music) {
    auto i = static_cast<size_t>(music);
    return i < MusicNames.size() ? MusicNames[i] : std::string_view("Unknown");
}

// An out of range value still yields a path, "audio/sfx/Unknown.wav".
std::string SfxAssetPath(Sfx sfx) {
    return "audio/sfx/" + std::string(SfxName(sfx)) + ".wav";
}

std::string BackgroundMusicAssetPath(BackgroundMusic music) {
    return "audio/music/" + std::string(BackgroundMusicName(music)) + ".wav";
}

}  // namespace Corvane::Core
