/*
 * Turns typed room properties into texts and reads numbers and enum members back out of them. The
 * integer readers go through ReadInt and the enum readers through ParseEnum, and both rest on
 * ParseInt for numbers. The readers answer bad input with a default value, while the Parse methods
 * report it by returning false.
 */
#include "game/net/PhotonHashtableHelper.h"

#include <charconv>

namespace Corvane::Gameplay {

namespace {

template <class E>
bool ParseEnum(const std::string& text, E& out) {
    // Names are compared before numbers.
    for (const auto& m : Core::EnumInfo<E>::members) {
        if (m.name == text) {
            out = m.value;
            return true;
        }
    }
    int number = 0;
    // A number is accepted only if a listed member has it, so no value outside the enum gets
    // through. On failure out is left as it was.
    if (!PhotonHashtableHelper::ParseInt(text, number)) return false;
    for (const auto& m : Core::EnumInfo<E>::members) {
        if (static_cast<int>(m.value) == number) {
            out = m.value;
            return true;
        }
    }
    return false;
}

// A key that is absent and a text that is no number are told apart, so a caller can give each its
// own default.
int ReadInt(const PhotonProperties& props, const char* key, int missing, int unparsable) {
    auto it = props.find(key);
    if (it == props.end()) return missing;
    int value = 0;
    return PhotonHashtableHelper::ParseInt(it->second, value) ? value : unparsable;
}

}  // namespace

bool PhotonHashtableHelper::ParseInt(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is skipped first: "+12"
    // gives 12, and "+" alone leaves nothing to read and fails.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // The whole text must be used up. "12a" stops at the letter and returns false, yet out already
    // holds 12, so callers must not use out after a failure.
    return ec == std::errc() && ptr == end && begin != end;
}

bool PhotonHashtableHelper::ParseWeaponType(const std::string& text, Core::WeaponType& out) {
    return ParseEnum(text, out);
}

bool PhotonHashtableHelper::ParseCharacterType(const std::string& text, Core::CharacterType& out) {
    return ParseEnum(text, out);
}

int PhotonHashtableHelper::GetServerCreationTimestamp(const PhotonProperties& roomProperties) {
    return ReadInt(roomProperties, "creationTimestamp", 1, 1);
}

int PhotonHashtableHelper::GetPlayerWeaponLevel(const PhotonProperties& props) {
    return ReadInt(props, "weaponLevel", 1, 1);
}

int PhotonHashtableHelper::GetPlayerTrophies(const PhotonProperties& props) {
    return ReadInt(props, "trophy", 1, 1);
}

Core::WeaponType PhotonHashtableHelper::GetPlayerWeaponType(const PhotonProperties& props) {
    auto it = props.find("weaponType");
    Core::WeaponType type = Core::WeaponType::Default;
    if (it == props.end() || !ParseWeaponType(it->second, type)) return Core::WeaponType::Default;
    return type;
}

Core::CharacterType PhotonHashtableHelper::GetPlayerCharacterType(const PhotonProperties& props) {
    auto it = props.find("characterType");
    // An absent key and an unreadable text give different characters, so these two cases cannot be
    // merged as they are for the weapon.
    if (it == props.end()) return Core::CharacterType::ShrineMaid;
    Core::CharacterType type = Core::CharacterType::Teddy;
    return ParseCharacterType(it->second, type) ? type : Core::CharacterType::Teddy;
}

PhotonProperties PhotonHashtableHelper::FromRoomProperties(
    const Services::Rooms::Properties& properties) {
    PhotonProperties texts;
    // A nil value is left out so that its key reads as missing, not as unparsable; a nil
    // "characterType" therefore gives ShrineMaid and not Teddy.
    for (const auto& [key, value] : properties)
        if (!value.IsNil()) texts[key] = value.ToText();
    return texts;
}

}  // namespace Corvane::Gameplay
