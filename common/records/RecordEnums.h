/*
 * Fixes the numbers and names by which records exchange their choices. Each enumeration has an
 * EnumInfo specialisation that pairs its values with text; JsonRecord.h tries a string against the
 * names, takes any number that fits int, and writes the number unless the field asks for the name.
 * Both are therefore part of the JSON format: renumbering a member or changing its text changes
 * how data is understood.
 */
#pragma once
// Enumerations that appear only inside the web service's records.

#include <array>
#include <string_view>

#include "common/records/EnumNames.h"

namespace Corvane::Core {

// Zero is WEAPONS, not NONE, so ItemType{} is a real kind and a record must set NONE itself.
enum class ItemType {
    NONE = -1,
    WEAPONS = 0,
    CHESTS = 1,
    OCCULTS = 2,
    COINS = 3,
    GEMS = 4,
    CHARACTERS = 5
};
// Other categories still pass as numbers: a 2 is kept, has no name and is written back as 2.
enum class ItemCategory { None = -1 };
// Zero is a real event here too, so a default of None must be spelt out.
enum class GameEventType { None = -1, MedalEvent = 0 };
enum class MedalEventWagerCategory { Currencies = 0, Weapons = 1, LimitedItem = 2 };
// Coins and Gems are 2 and 3 here, 1 and 2 in ShopItemType, and 3 and 4 in ItemType; convert
// between them by member, not by cast.
enum class IapType { Bundle = 1, Coins = 2, Gems = 3 };
enum class ShopItemType { Coins = 1, Gems = 2, Wooden = 3, Ancient = 4, Mystery = 5 };
// How a weapon's effect value is shown (its unit).
enum class WeaponEffectType { None = 0, Time = 1, Radius = 2, Ghost = 3, Percent = 4 };
// Written by name, unlike every other enumeration.
enum class GamePlayActionType { None = 0, TapOnBlock = 1, BoosterUsage = 2, BuyExtraMoves = 3 };

// A new member needs a row here and a larger count. More rows than the count do not compile, while
// a count above the rows leaves default-filled entries at the end.
template <>
struct EnumInfo<ItemType> {
    static constexpr std::string_view typeName = "ItemType";
    static constexpr std::array<EnumMember<ItemType>, 7> members{{
        {ItemType::NONE, "NONE"},
        {ItemType::WEAPONS, "WEAPONS"},
        {ItemType::CHESTS, "CHESTS"},
        {ItemType::OCCULTS, "OCCULTS"},
        {ItemType::COINS, "COINS"},
        {ItemType::GEMS, "GEMS"},
        {ItemType::CHARACTERS, "CHARACTERS"},
    }};
};

template <>
struct EnumInfo<ItemCategory> {
    static constexpr std::string_view typeName = "ItemCategory";
    static constexpr std::array<EnumMember<ItemCategory>, 1> members{
        {{ItemCategory::None, "None"}}};
};

template <>
struct EnumInfo<GameEventType> {
    static constexpr std::string_view typeName = "GameEventType";
    static constexpr std::array<EnumMember<GameEventType>, 2> members{{
        {GameEventType::None, "None"},
        {GameEventType::MedalEvent, "MedalEvent"},
    }};
};

template <>
struct EnumInfo<MedalEventWagerCategory> {
    static constexpr std::string_view typeName = "MedalEventWagerCategory";
    static constexpr std::array<EnumMember<MedalEventWagerCategory>, 3> members{{
        {MedalEventWagerCategory::Currencies, "Currencies"},
        {MedalEventWagerCategory::Weapons, "Weapons"},
        {MedalEventWagerCategory::LimitedItem, "LimitedItem"},
    }};
};

// Zero has no row, so a value-initialised IapType has no name.
template <>
struct EnumInfo<IapType> {
    static constexpr std::string_view typeName = "IapType";
    static constexpr std::array<EnumMember<IapType>, 3> members{{
        {IapType::Bundle, "Bundle"},
        {IapType::Coins, "Coins"},
        {IapType::Gems, "Gems"},
    }};
};

template <>
struct EnumInfo<ShopItemType> {
    static constexpr std::string_view typeName = "ShopItemType";
    static constexpr std::array<EnumMember<ShopItemType>, 5> members{{
        {ShopItemType::Coins, "Coins"},
        {ShopItemType::Gems, "Gems"},
        {ShopItemType::Wooden, "Wooden"},
        {ShopItemType::Ancient, "Ancient"},
        {ShopItemType::Mystery, "Mystery"},
    }};
};

template <>
struct EnumInfo<WeaponEffectType> {
    static constexpr std::string_view typeName = "WeaponEffectType";
    static constexpr std::array<EnumMember<WeaponEffectType>, 5> members{{
        {WeaponEffectType::None, "None"},
        {WeaponEffectType::Time, "Time"},
        {WeaponEffectType::Radius, "Radius"},
        {WeaponEffectType::Ghost, "Ghost"},
        {WeaponEffectType::Percent, "Percent"},
    }};
};

// GamePlayActionDetails writes this text under "at": TapOnBlock goes out as its name, not as 1,
// though reading accepts either.
template <>
struct EnumInfo<GamePlayActionType> {
    static constexpr std::string_view typeName = "GamePlayActionType";
    static constexpr std::array<EnumMember<GamePlayActionType>, 4> members{{
        {GamePlayActionType::None, "None"},
        {GamePlayActionType::TapOnBlock, "TapOnBlock"},
        {GamePlayActionType::BoosterUsage, "BoosterUsage"},
        {GamePlayActionType::BuyExtraMoves, "BuyExtraMoves"},
    }};
};

}  // namespace Corvane::Core
