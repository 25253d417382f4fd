#pragma once
// The enumerations shared by the whole game, the services and the records between them.
// Numbers are part of the wire format and of stored data: never renumber a member.

#include <array>
#include <string_view>

#include "common/records/EnumNames.h"

namespace Corvane::Core {

enum class WeaponType {
    Default = 0,
    QuantumFreeze = 1,
    TimeLag = 2,
    DevolveParticle = 3,
    EctoBlast = 4,
    LaserBeam = 5,
    EctoRadiation = 6,
    PhotonWave = 7,
    SingleNote = 8,
    DualShot = 9,
};

enum class CharacterType {
    JonesJr = 0,
    NuttySci = 1,
    ManInShad = 2,
    HolyMaid = 3,
    Executor = 4,
    WizKid = 5,
    ShrineMaid = 6,
    Teddy = 7,
};

enum class ChestType { None = -1, Wooden = 0, Sealed = 1, Ancient = 2, Mystery = 3 };

enum class CurrencyType { None = -1, Gems = 0, Coins = 1 };

enum class Rarity { Default = -1, Common = 0, Rare = 1, Epic = 2 };

enum class LoginAuthProvider { None = 0, Facebook = 1, Google = 2, Apple = 3 };

// How a weapon's power-up starts once its charge is full (weapon table).
enum class PowerUpActivationType { InstantActivate = 0, TargetBasedAim = 1, TargetBasedBullet = 2 };

// How the opponent's figure holds a weapon (weapon pictures).
enum class HandPostureType { HandA = 0, HandB = 1 };

template <>
struct EnumInfo<WeaponType> {
    static constexpr std::string_view typeName = "WeaponType";
    static constexpr std::array<EnumMember<WeaponType>, 10> members{{
        {WeaponType::Default, "Default"},
        {WeaponType::QuantumFreeze, "QuantumFreeze"},
        {WeaponType::TimeLag, "TimeLag"},
        {WeaponType::DevolveParticle, "DevolveParticle"},
        {WeaponType::EctoBlast, "EctoBlast"},
        {WeaponType::LaserBeam, "LaserBeam"},
        {WeaponType::EctoRadiation, "EctoRadiation"},
        {WeaponType::PhotonWave, "PhotonWave"},
        {WeaponType::SingleNote, "SingleNote"},
        {WeaponType::DualShot, "DualShot"},
    }};
};

template <>
struct EnumInfo<CharacterType> {
    static constexpr std::string_view typeName = "CharacterType";
    static constexpr std::array<EnumMember<CharacterType>, 8> members{{
        {CharacterType::JonesJr, "JonesJr"},
        {CharacterType::NuttySci, "NuttySci"},
        {CharacterType::ManInShad, "ManInShad"},
        {CharacterType::HolyMaid, "HolyMaid"},
        {CharacterType::Executor, "Executor"},
        {CharacterType::WizKid, "WizKid"},
        {CharacterType::ShrineMaid, "ShrineMaid"},
        {CharacterType::Teddy, "Teddy"},
    }};
};

template <>
struct EnumInfo<ChestType> {
    static constexpr std::string_view typeName = "ChestType";
    static constexpr std::array<EnumMember<ChestType>, 5> members{{
        {ChestType::None, "None"},
        {ChestType::Wooden, "Wooden"},
        {ChestType::Sealed, "Sealed"},
        {ChestType::Ancient, "Ancient"},
        {ChestType::Mystery, "Mystery"},
    }};
};

template <>
struct EnumInfo<CurrencyType> {
    static constexpr std::string_view typeName = "CurrencyType";
    static constexpr std::array<EnumMember<CurrencyType>, 3> members{{
        {CurrencyType::None, "None"},
        {CurrencyType::Gems, "Gems"},
        {CurrencyType::Coins, "Coins"},
    }};
};

template <>
struct EnumInfo<Rarity> {
    static constexpr std::string_view typeName = "Rarity";
    static constexpr std::array<EnumMember<Rarity>, 4> members{{
        {Rarity::Default, "Default"},
        {Rarity::Common, "Common"},
        {Rarity::Rare, "Rare"},
        {Rarity::Epic, "Epic"},
    }};
};

template <>
struct EnumInfo<LoginAuthProvider> {
    static constexpr std::string_view typeName = "LoginAuthProvider";
    static constexpr std::array<EnumMember<LoginAuthProvider>, 4> members{{
        {LoginAuthProvider::None, "None"},
        {LoginAuthProvider::Facebook, "Facebook"},
        {LoginAuthProvider::Google, "Google"},
        {LoginAuthProvider::Apple, "Apple"},
    }};
};

template <>
struct EnumInfo<PowerUpActivationType> {
    static constexpr std::string_view typeName = "PowerUpActivationType";
    static constexpr std::array<EnumMember<PowerUpActivationType>, 3> members{{
        {PowerUpActivationType::InstantActivate, "InstantActivate"},
        {PowerUpActivationType::TargetBasedAim, "TargetBasedAim"},
        {PowerUpActivationType::TargetBasedBullet, "TargetBasedBullet"},
    }};
};

template <>
struct EnumInfo<HandPostureType> {
    static constexpr std::string_view typeName = "HandPostureType";
    static constexpr std::array<EnumMember<HandPostureType>, 2> members{{
        {HandPostureType::HandA, "HandA"},
        {HandPostureType::HandB, "HandB"},
    }};
};

}  // namespace Corvane::Core
