#pragma once
// Resource paths of the templates the menu places in its page row and on its main page. The
// menu instantiates each one that is registered (engine Prefabs) into its slot and leaves the
// slot empty otherwise, so the pages can be built and registered on their own.

namespace Corvane::Core {

struct MenuPagePaths {
    // The chest slots and their unlock states; a page of the row.
    static constexpr const char* ChestPage = "MenuPages/ChestPage";
    // The medal event with its wagers and draw; a page of the row.
    static constexpr const char* EventPage = "MenuPages/EventPage";
    // The equipped character and weapon on the main page, behind the play button.
    static constexpr const char* CharacterStage = "MenuPages/CharacterStage";
    // The weapon and character edit panel, opened by the main page's edit button.
    static constexpr const char* EditPanel = "MenuPages/EditPanel";
};

}  // namespace Corvane::Core
