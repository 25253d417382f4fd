#pragma once
// The names of the game's sound effects and music tracks, and where their files are: every
// effect is "audio/sfx/<Name>.wav" and every track "audio/music/<Name>.wav" under the assets
// folder. Match code that names effects by text converts with SfxFromName.

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Core {

enum class Sfx {
    Devolve_Particle = 0,
    Element_Electro = 1,
    Ice_Gun = 2,
    Laser_Beam = 3,
    Photon_Wave = 4,
    Quantum_Freeze = 5,
    Single_Note = 6,
    Time_Lag = 7,
    Ecto_Blast = 8,
    Ecto_Radiation = 9,
    Default_Gun = 10,
    Button_Press = 11,
    Ghost_Die = 12,
    Player_Die = 13,
    Combo_2 = 14,
    Combo_3 = 15,
    Combo_4 = 16,
    Combo_5 = 17,
    Combo_6 = 18,
    Window_Pop_Up = 19,
    Chest_Drop = 20,
    Chest_Card_Spin = 21,
    Chest_Card_Display = 22,
};

inline constexpr int SfxCount = 23;

enum class BackgroundMusic { Menu = 0, InGame = 1 };

inline constexpr int BackgroundMusicCount = 2;

std::string_view SfxName(Sfx sfx);
std::optional<Sfx> SfxFromName(std::string_view name);
std::string_view BackgroundMusicName(BackgroundMusic music);

std::string SfxAssetPath(Sfx sfx);
std::string BackgroundMusicAssetPath(BackgroundMusic music);

}  // namespace Corvane::Core
