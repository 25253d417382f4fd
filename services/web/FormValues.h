#pragma once
// Reading typed values out of a request form: whole numbers in a range, enumerations by
// member name, booleans as the client writes them. Anything else is refused, never guessed.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "common/records/EnumNames.h"
#include "services/http/FormData.h"

namespace Services::Web {

inline std::optional<int64_t> FormInt(const Http::FormData& form, const char* name, int64_t min,
                                      int64_t max) {
    const std::string* text = form.Find(name);
    if (!text || text->empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < min || value > max)
        return std::nullopt;
    return value;
}

template <class E>
std::optional<E> FormEnum(const Http::FormData& form, const char* name) {
    const std::string* text = form.Find(name);
    if (!text) return std::nullopt;
    return Corvane::Core::EnumFromName<E>(*text);
}

// "True"/"False" as the client writes them; case is not significant.
inline std::optional<bool> FormBool(const std::string& text) {
    if (Corvane::Core::EqualsIgnoreCase(text, "true")) return true;
    if (Corvane::Core::EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace Services::Web
