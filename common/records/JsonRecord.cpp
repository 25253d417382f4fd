/*
 * Supplies the untemplated groundwork for reading and writing records: parsing text, finding keys,
 * and converting JSON values leniently. Text first becomes a Json tree, Find then picks a field's
 * value, and the converters turn it into a C++ value. A value that does not fit is answered with
 * false or an empty optional, and the Read functions and WithinBounds also leave a warning in the
 * context.
 */
#include "common/records/JsonRecord.h"

#include <cctype>
#include <sstream>

namespace Corvane::Core {

namespace {

// from_chars stops at the first character it cannot use, so ptr must reach the end: "12" passes,
// while "12x", " 12" and "+12" fail.
template <class N>
bool ParseWhole(const std::string& text, N& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

// An exact match wins over one that differs only in case, so with both "Rank" and "rank" present
// each key finds its own entry. The pointer refers into the object and lasts only as long as that
// entry does.
const Json* RecordReader::Find(std::string_view key) const {
    auto exact = _object.find(key);
    if (exact != _object.end()) return &*exact;
    for (auto it = _object.begin(); it != _object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), key)) return &it.value();
    return nullptr;
}

namespace JsonDetail {

std::string Describe(const Json& value) {
    constexpr size_t MaxShown = 40;
    // Containers are named by type alone, which keeps a large object out of the warning.
    if (value.is_object() || value.is_array() || value.is_null()) return value.type_name();
    std::string shown = value.dump();
    if (shown.size() > MaxShown) shown = shown.substr(0, MaxShown) + "...";
    return std::string(value.type_name()) + " " + shown;
}

// Gives 3 for 3, 3.0 and "3", but nothing for 3.5 or "3.0", because text must parse wholly as an
// integer.
std::optional<int64_t> IntegerOf(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        // The library keeps unsigned numbers apart, and one above the int64_t maximum would turn
        // negative in the cast.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Whole numbers written with a fraction part ("3.0") are still whole.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e18) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (value.is_string()) {
        int64_t n = 0;
        if (ParseWhole(value.get_ref<const std::string&>(), n)) return n;
    }
    return std::nullopt;
}

std::optional<double> NumberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        double d = 0;
        if (ParseWhole(value.get_ref<const std::string&>(), d)) return d;
    }
    return std::nullopt;
}

// Goes through the float's shortest text so the written number stays short: 0.1f widened directly
// is 0.10000000149..., but by way of "0.1" it becomes the double nearest 0.1.
double FloatForWriting(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double d = static_cast<double>(value);
    if (ec == std::errc()) std::from_chars(buffer, ptr, d);
    return d;
}

bool WithinBounds(const Json& value, const FieldOptions& options, ReadContext& ctx) {
    std::optional<double> number = NumberOf(value);
    // Both limits are inclusive, and numeric text is checked like a number. A value that is no
    // number at all also falls through to the warning.
    if (number && *number >= options.min && *number <= options.max) return true;
    std::ostringstream text;
    text << Describe(value) << " is outside [" << options.min << ", " << options.max << "]";
    ctx.Warn(text.str());
    return false;
}

}  // namespace JsonDetail

bool JsonValue<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    // Only the integers 0 and 1 pass; 2, 1.0 and the text "1" are refused. out keeps its earlier
    // value on refusal.
    if (j.is_number_integer()) {
        int64_t n = j.get<int64_t>();
        if (n == 0 || n == 1) {
            out = n == 1;
            return true;
        }
    }
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        if (EqualsIgnoreCase(text, "true")) {
            out = true;
            return true;
        }
        if (EqualsIgnoreCase(text, "false")) {
            out = false;
            return true;
        }
    }
    ctx.Warn("expected true or false, got " + JsonDetail::Describe(j));
    return false;
}

bool JsonValue<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    // A number or flag where text is expected is taken as its JSON text ("1.2", "true").
    if (j.is_number() || j.is_boolean()) {
        out = j.dump();
        return true;
    }
    // Null, objects and arrays end here, leaving out unchanged.
    ctx.Warn("expected text, got " + JsonDetail::Describe(j));
    return false;
}

// error is written only on failure, so callers should judge by the returned optional, not by an
// old text in error.
std::optional<Json> ParseJsonText(std::string_view text, std::string& error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Not only syntax: a number the library cannot hold (1e999) throws out_of_range.
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        size_t cut = what.find("] ");
        error = "malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return std::nullopt;
    }
}

}  // namespace Corvane::Core
