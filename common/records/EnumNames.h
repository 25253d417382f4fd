#pragma once
// Names of enumeration members, for reading records (a member may be given by number or by
// name) and for log texts. Each enumeration that records use specialises EnumInfo with its
// type name and its members in declaration order.

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Corvane::Core {

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

template <class E>
struct EnumInfo;  // static constexpr std::string_view typeName; static constexpr std::array
                  // members;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumInfo<E>::typeName;
    EnumInfo<E>::members;
};

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <NamedEnum E>
constexpr std::string_view EnumTypeName() {
    return EnumInfo<E>::typeName;
}

template <NamedEnum E>
constexpr bool IsEnumMember(E value) {
    for (const auto& m : EnumInfo<E>::members)
        if (m.value == value) return true;
    return false;
}

// The member's name; a value that is no member is written as its number, so log texts
// still say what arrived.
template <NamedEnum E>
std::string EnumName(E value) {
    for (const auto& m : EnumInfo<E>::members)
        if (m.value == value) return std::string(m.name);
    return std::to_string(static_cast<long long>(value));
}

// Exact name first, then without regard to case.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& m : EnumInfo<E>::members)
        if (m.name == name) return m.value;
    for (const auto& m : EnumInfo<E>::members)
        if (EqualsIgnoreCase(m.name, name)) return m.value;
    return std::nullopt;
}

}  // namespace Corvane::Core
