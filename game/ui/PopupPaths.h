/*
 * Gathers the template paths as compile-time strings under the common "Popups/" prefix, so callers
 * share one spelling. It holds no state and needs no instance.
 */
#pragma once
// Resource paths of the popup templates.

namespace Corvane::Core {

// Static constexpr members are implicitly inline, so the header can be included in many places
// without a separate definition.
struct PopupPaths {
    static constexpr const char* ChestInfoPopup = "Popups/ChestInfoPopup";
    static constexpr const char* ShopPopup = "Popups/ShopPopup";
    static constexpr const char* LevelStartPopup = "Popups/LevelStartPopup";
    static constexpr const char* WinGamePopup = "Popups/WinGamePopup";
    static constexpr const char* LoseGamePopup = "Popups/LoseGamePopup";
    static constexpr const char* UpdateNamePopup = "Popups/UpdateNamePopup";
    static constexpr const char* RefillLivesPopup = "Popups/RefillLivesPopup";
    static constexpr const char* SettingsPopup = "Popups/SettingsPopup";
    static constexpr const char* LinkAccountPopup = "Popups/LinkAccountPopup";
    static constexpr const char* RewardsEarnedPopup = "Popups/RewardsEarnedPopup";
    static constexpr const char* DailyRewardPopup = "Popups/DailyRewardPopup";
    static constexpr const char* WinStreakPopup = "Popups/WinStreakPopup";
    static constexpr const char* FindingMatchPopup = "Popups/FindingMatchPopup";
    static constexpr const char* LeaderboardPopup = "Popups/LeaderboardPopup";
    // The path is shorter than the constant's name, so it cannot be derived from the name.
    static constexpr const char* NewsPanelPopup = "Popups/NewsPopup";
    static constexpr const char* OpenChestPopup = "Popups/OpenChestPopup";
    // Here too name and path differ: the template is "MedalRewardPopup", without "Open" or
    // "Event".
    static constexpr const char* OpenMedalEventRewardPopup = "Popups/MedalRewardPopup";
    // The loading screen between scenes.
    static constexpr const char* SceneLoadingTransition = "Popups/SceneLoadingTransition";
};

}  // namespace Corvane::Core
