/*
 * Reads a tagged value as an integer or as text, names its type and applies property updates. The
 * conversions follow the alternative the variant holds, through type() or std::visit. Since type()
 * is the variant's index cast to Type, the enumerators and the alternatives must stay in the same
 * order.
 */
#include "common/protocol/Value.h"

#include <charconv>
#include <type_traits>

namespace Services::Rooms {
namespace {

template <class F>
std::string ShortestText(F v) {
    // A double's shortest form takes far fewer than 64 characters, so to_chars cannot run out of
    // room here. It writes no terminating zero, hence the string ends at result.ptr.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Each Get matches the case just tested, so the dereference never meets null. Bool does not count
// as an integer, and out stays untouched when the answer is false.
bool Value::TryGetInteger(int64_t& out) const {
    switch (type()) {
        case Type::Byte:
            out = *Get<uint8_t>();
            return true;
        case Type::Short:
            out = *Get<int16_t>();
            return true;
        case Type::Int:
            out = *Get<int32_t>();
            return true;
        case Type::Long:
            out = *Get<int64_t>();
            return true;
        default:
            return false;
    }
}

std::string Value::ToText() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // bool has to be tested before the integral branch: it is an integral type too, and
            // true would come out as "1".
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return ShortestText(v);
            } else if constexpr (std::is_integral_v<T>) {
                return std::to_string(static_cast<int64_t>(v));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return {};
            }
        },
        _data);
}

const char* ValueTypeName(Value::Type type) {
    switch (type) {
        case Value::Type::Nil:
            return "nil";
        case Value::Type::Bool:
            return "bool";
        case Value::Type::Byte:
            return "byte";
        case Value::Type::Short:
            return "short";
        case Value::Type::Int:
            return "int";
        case Value::Type::Long:
            return "long";
        case Value::Type::Float:
            return "float";
        case Value::Type::Double:
            return "double";
        case Value::Type::String:
            return "string";
        case Value::Type::Bytes:
            return "bytes";
        case Value::Type::Array:
            return "array";
    }
    return "unknown";
}

// Updating {a:1, b:2} with {a:nil, c:3} leaves {b:2, c:3}; a nil for an absent key changes
// nothing.
void MergeProperties(Properties& into, const Properties& update) {
    for (const auto& [key, value] : update) {
        if (value.IsNil())
            into.erase(key);
        else
            into[key] = value;
    }
}

}  // namespace Services::Rooms
