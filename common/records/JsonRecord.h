#pragma once
// The one way records travel as JSON, for the game and the services alike. A record lists its
// members once, in a static template Fields(archive, record) that calls
// archive("key", record.member); reading and writing both walk that list, so a key is never
// spelt twice.
//
// Reading follows the web service's conventions: the exact key first, then the key without
// regard to case; unknown keys are ignored; a missing or null key keeps the member's default
// (with a warning when the member is Required, as authored files are); an enumeration may be
// given by number or by member name. A member that cannot be read, or a number outside its
// range, keeps its default and adds a warning naming its path ("allWeaponDataInfo[2].weaponType:
// ...");
// only text that is no JSON, or whose top is not an object, fails the whole record.
//
// Optional hooks on a record: void AfterRead() (clamps, derived values) and
// void AfterWrite(Json&) const (extra keys).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/records/EnumNames.h"

namespace Corvane::Core {

using Json = nlohmann::json;

// Per-member options, given as the third argument in Fields.
struct FieldOptions {
    // The member identifies its entry in a list (a catalogue's type): an entry whose key
    // cannot be read is left out of the list rather than kept under a default type that
    // would shadow a real entry in first-match lookups.
    bool key = false;
    // Enumeration written as its member name instead of its number.
    bool writeName = false;
    // Authored files must spell the key out: a missing one is worth a warning.
    bool required = false;
    // A number outside [min, max] cannot be read.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};
inline constexpr FieldOptions KeyField{true, false};
inline constexpr FieldOptions WriteAsName{false, true};
constexpr FieldOptions Required(double min = -std::numeric_limits<double>::infinity(),
                                double max = std::numeric_limits<double>::infinity()) {
    return {false, false, true, min, max};
}
constexpr FieldOptions RequiredKey(double min = -std::numeric_limits<double>::infinity(),
                                   double max = std::numeric_limits<double>::infinity()) {
    return {true, false, true, min, max};
}

// Where a read stands, and what went wrong so far.
class ReadContext {
  public:
    void Warn(std::string_view message) {
        _warnings.push_back(_path.empty() ? std::string(message)
                                          : _path + ": " + std::string(message));
    }
    const std::vector<std::string>& warnings() const { return _warnings; }
    std::vector<std::string> TakeWarnings() { return std::move(_warnings); }

    // Extends the path for its lifetime: ".key" or "[index]".
    class Scope {
      public:
        Scope(ReadContext& ctx, std::string_view key) : _ctx(ctx), _size(ctx._path.size()) {
            if (!ctx._path.empty()) ctx._path += '.';
            ctx._path += key;
        }
        Scope(ReadContext& ctx, size_t index) : _ctx(ctx), _size(ctx._path.size()) {
            ctx._path += '[' + std::to_string(index) + ']';
        }
        ~Scope() { _ctx._path.resize(_size); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext& _ctx;
        size_t _size;
    };

  private:
    std::string _path;
    std::vector<std::string> _warnings;
};

// How one C++ type is read from and written to a JSON value. Read returns false (after a
// warning) when the value does not fit; the target is then left as it was.
template <class T, class Enable = void>
struct JsonValue;

class RecordReader {
  public:
    RecordReader(const Json& object, ReadContext& ctx) : _object(object), _ctx(ctx) {}

    template <class T>
    void operator()(std::string_view key, T& member, FieldOptions options = {});

    const Json* Find(std::string_view key) const;
    bool keyFailed() const { return _keyFailed; }
    ReadContext& context() { return _ctx; }

  private:
    const Json& _object;
    ReadContext& _ctx;
    bool _keyFailed = false;
};

class RecordWriter {
  public:
    explicit RecordWriter(Json& out) : _out(out) {}

    template <class T>
    void operator()(std::string_view key, const T& member, FieldOptions options = {});

  private:
    Json& _out;
};

template <class T>
concept JsonRecord = std::is_class_v<T> &&
    requires(RecordReader& r, T& t, RecordWriter& w, const T& c) {
    T::Fields(r, t);
    T::Fields(w, c);
};

namespace JsonDetail {

// "string \"abc\"", "object", ... for warnings; long values are cut.
std::string Describe(const Json& value);
std::optional<int64_t> IntegerOf(const Json& value);
std::optional<double> NumberOf(const Json& value);
// The double that prints as the float's shortest text, so 0.1f is written as 0.1.
double FloatForWriting(float value);
// False, after a warning, when the number as written lies outside the member's [min, max].
bool WithinBounds(const Json& value, const FieldOptions& options, ReadContext& ctx);

}  // namespace JsonDetail

template <>
struct JsonValue<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx);
    static Json Write(bool v) { return v; }
};

template <>
struct JsonValue<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx);
    static Json Write(const std::string& v) { return v; }
};

template <class T>
struct JsonValue<T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                     !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        std::optional<int64_t> v = JsonDetail::IntegerOf(j);
        if (!v) {
            ctx.Warn("expected a whole number, got " + JsonDetail::Describe(j));
            return false;
        }
        if (*v < 0 || static_cast<uint64_t>(*v) > std::numeric_limits<T>::max()) {
            ctx.Warn("number " + std::to_string(*v) + " is out of range");
            return false;
        }
        out = static_cast<T>(*v);
        return true;
    }
    static Json Write(T v) { return static_cast<uint64_t>(v); }
};

template <class T>
struct JsonValue<T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        std::optional<int64_t> v = JsonDetail::IntegerOf(j);
        if (!v) {
            ctx.Warn("expected a whole number, got " + JsonDetail::Describe(j));
            return false;
        }
        if (*v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) {
            ctx.Warn("number " + std::to_string(*v) + " is out of range");
            return false;
        }
        out = static_cast<T>(*v);
        return true;
    }
    static Json Write(T v) { return static_cast<int64_t>(v); }
};

template <class T>
struct JsonValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        std::optional<double> v = JsonDetail::NumberOf(j);
        if (!v) {
            ctx.Warn("expected a number, got " + JsonDetail::Describe(j));
            return false;
        }
        if (!std::isfinite(*v) ||
            std::fabs(*v) > static_cast<double>(std::numeric_limits<T>::max())) {
            ctx.Warn(JsonDetail::Describe(j) + " is out of range");
            return false;
        }
        out = static_cast<T>(*v);
        return true;
    }
    static Json Write(T v) {
        if constexpr (std::is_same_v<T, float>)
            return JsonDetail::FloatForWriting(v);
        else
            return static_cast<double>(v);
    }
};

template <NamedEnum E>
struct JsonValue<E> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            if (auto named = EnumFromName<E>(text)) {
                out = *named;
                return true;
            }
        }
        // Numbers that are no member are kept: a newer service may know more members, and
        // lookups by type then simply find no entry for them.
        std::optional<int64_t> n = JsonDetail::IntegerOf(j);
        if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max()) {
            out = static_cast<E>(*n);
            return true;
        }
        ctx.Warn("expected a number or a name of " + std::string(EnumTypeName<E>()) + ", got " +
                 JsonDetail::Describe(j));
        return false;
    }
    static Json Write(E v) { return static_cast<int64_t>(v); }
};

template <>
struct JsonValue<Json> {
    static bool Read(const Json& j, Json& out, ReadContext&) {
        out = j;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

template <JsonRecord T>
struct JsonValue<T> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Warn("expected an object, got " + JsonDetail::Describe(j));
            return false;
        }
        T read = out;
        RecordReader reader(j, ctx);
        T::Fields(reader, read);
        if (reader.keyFailed()) return false;
        if constexpr (requires { read.AfterRead(); }) read.AfterRead();
        out = std::move(read);
        return true;
    }
    static Json Write(const T& v) {
        Json out = Json::object();
        RecordWriter writer(out);
        T::Fields(writer, v);
        if constexpr (requires { v.AfterWrite(out); }) v.AfterWrite(out);
        return out;
    }
};

// Entries that cannot be read are left out, each with a warning.
template <class T>
struct JsonValue<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Warn("expected a list, got " + JsonDetail::Describe(j));
            return false;
        }
        std::vector<T> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope scope(ctx, i);
            T item{};
            if (JsonValue<T>::Read(j[i], item, ctx))
                items.push_back(std::move(item));
            else
                ctx.Warn("entry left out");
        }
        out = std::move(items);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& item : v)
            out.push_back(JsonValue<T>::Write(item));
        return out;
    }
};

// Absent (null on the wire) or present.
template <class T>
struct JsonValue<std::optional<T>> {
    static bool Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T value = out.value_or(T{});
        if (!JsonValue<T>::Read(j, value, ctx)) return false;
        out = std::move(value);
        return true;
    }
    static Json Write(const std::optional<T>& v) {
        return v ? JsonValue<T>::Write(*v) : Json(nullptr);
    }
};

template <class T>
void RecordReader::operator()(std::string_view key, T& member, FieldOptions options) {
    const Json* value = Find(key);
    if (!value || value->is_null()) {
        if (options.required) {
            ReadContext::Scope scope(_ctx, key);
            _ctx.Warn("missing");
            if (options.key) _keyFailed = true;
        }
        return;
    }
    ReadContext::Scope scope(_ctx, key);
    bool read = false;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        T candidate = member;
        read = JsonValue<T>::Read(*value, candidate, _ctx) &&
               JsonDetail::WithinBounds(*value, options, _ctx);
        if (read) member = candidate;
    } else {
        read = JsonValue<T>::Read(*value, member, _ctx);
    }
    if (!read && options.key) _keyFailed = true;
}

template <class T>
void RecordWriter::operator()(std::string_view key, const T& member, FieldOptions options) {
    if constexpr (NamedEnum<T>) {
        if (options.writeName) {
            _out[std::string(key)] = EnumName(member);
            return;
        }
    }
    _out[std::string(key)] = JsonValue<T>::Write(member);
}

// The outcome of reading a whole record: a value unless the text could not be used at all.
template <class T>
struct RecordResult {
    std::optional<T> value;
    std::string error;                  // why nothing was read; empty when a value was
    std::vector<std::string> warnings;  // members and entries that kept their defaults
    bool ok() const { return value.has_value(); }
};

// Parses JSON text; on failure returns nothing and a one-line reason with line and column.
std::optional<Json> ParseJsonText(std::string_view text, std::string& error);

// Members the JSON does not give keep their values in initial.
template <JsonRecord T>
RecordResult<T> ReadRecord(const Json& json, T initial = T{}) {
    RecordResult<T> result;
    if (!json.is_object()) {
        result.error = "expected a JSON object at the top, got " + JsonDetail::Describe(json);
        return result;
    }
    ReadContext ctx;
    T value = std::move(initial);
    RecordReader reader(json, ctx);
    T::Fields(reader, value);
    if constexpr (requires { value.AfterRead(); }) value.AfterRead();
    result.value = std::move(value);
    result.warnings = ctx.TakeWarnings();
    return result;
}

template <JsonRecord T>
RecordResult<T> ReadRecordText(std::string_view text, T initial = T{}) {
    std::string error;
    std::optional<Json> json = ParseJsonText(text, error);
    if (!json) {
        RecordResult<T> result;
        result.error = std::move(error);
        return result;
    }
    return ReadRecord<T>(*json, std::move(initial));
}

template <JsonRecord T>
Json WriteRecord(const T& record) {
    return JsonValue<T>::Write(record);
}

// indent -1 writes one line.
template <JsonRecord T>
std::string WriteRecordText(const T& record, int indent = -1) {
    return WriteRecord(record).dump(indent);
}

}  // namespace Corvane::Core
