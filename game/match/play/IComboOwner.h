#pragma once
// Told when one player's combo ends, with its final count. The shooting coordinator owns both
// combo managers and decides what a finished combo sends.

#include <cstdint>

namespace Corvane::Gameplay {

class IComboOwner {
  public:
    virtual ~IComboOwner() = default;
    virtual void OnPlayerComboEnded(uint8_t comboCounter, bool isLocalPlayer) = 0;
};

}  // namespace Corvane::Gameplay
