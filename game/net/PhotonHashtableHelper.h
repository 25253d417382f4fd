#pragma once
// Reads the room's and the players' custom properties. Every value is read as text and parsed;
// a missing or unparsable value falls back to its documented default, so a malformed property
// from the other phone never reaches the match.

#include <map>
#include <string>

#include "common/protocol/Value.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Gameplay {

// Custom properties as their texts, by key.
using PhotonProperties = std::map<std::string, std::string>;

class PhotonHashtableHelper {
  public:
    // "creationTimestamp" of the room; 1 when missing or not a number.
    static int GetServerCreationTimestamp(const PhotonProperties& roomProperties);
    static int GetPlayerWeaponLevel(const PhotonProperties& props);  // 1 / 1
    static int GetPlayerTrophies(const PhotonProperties& props);     // 1 / 1
    static Core::WeaponType GetPlayerWeaponType(
        const PhotonProperties& props);  // Default / Default
    static Core::CharacterType GetPlayerCharacterType(
        const PhotonProperties& props);  // ShrineMaid / Teddy

    // Exact member name (letter case included) or member number.
    static bool ParseWeaponType(const std::string& text, Core::WeaponType& out);
    static bool ParseCharacterType(const std::string& text, Core::CharacterType& out);
    static bool ParseInt(const std::string& text, int& out);

    // The room service's typed properties as the texts the readers parse.
    static PhotonProperties FromRoomProperties(const Services::Rooms::Properties& properties);
};

}  // namespace Corvane::Gameplay
