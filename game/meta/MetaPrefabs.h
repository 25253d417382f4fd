#pragma once
// Registers every page and popup template of the meta-game under its resource path (the
// menu's page slots and the popup paths), and the medal event's handlers; the app calls it
// once at start.

namespace Corvane::Menu {

class MetaPrefabs {
  public:
    static void RegisterAll();
};

}  // namespace Corvane::Menu
