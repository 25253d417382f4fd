#pragma once
// Writes a record straight to JSON text, walking the same member list the tree writer walks
// (Fields) without building a JSON tree first: the busiest answers are long lists of small
// records, and the tree costs an allocation per key and value. The text parses to exactly what
// WriteRecord gives; only the order of keys differs (members in their listed order).

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/records/JsonRecord.h"

namespace Services::Web {

class RecordText {
  public:
    explicit RecordText(std::string& out) : _out(out) {}

    template <class T>
    void Value(const T& value) {
        using namespace Corvane::Core;
        if constexpr (std::is_same_v<T, bool>) {
            _out += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
            String(value);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            Integer(static_cast<int64_t>(value));
        } else if constexpr (std::is_integral_v<T>) {
            Unsigned(static_cast<uint64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            // The tree writer's rounding of floats, so both texts read back the same.
            Real(JsonValue<T>::Write(value).template get<double>());
        } else if constexpr (std::is_enum_v<T>) {
            Integer(static_cast<int64_t>(value));
        } else if constexpr (std::is_same_v<T, Json>) {
            _out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        } else if constexpr (JsonRecord<T>) {
            Record(value);
        } else {
            Container(value);
        }
    }

    // Used by T::Fields.
    template <class T>
    void operator()(std::string_view key, const T& member,
                    Corvane::Core::FieldOptions options = {}) {
        Key(key);
        if constexpr (Corvane::Core::NamedEnum<T>) {
            if (options.writeName) {
                String(Corvane::Core::EnumName(member));
                return;
            }
        }
        Value(member);
    }

    void String(std::string_view text);
    void Integer(int64_t value);
    void Unsigned(uint64_t value);
    void Real(double value);
    void Key(std::string_view key);

  private:
    template <class T>
    void Record(const T& record) {
        _out += '{';
        _first = true;
        T::Fields(*this, record);
        if constexpr (requires(Corvane::Core::Json & j) { record.AfterWrite(j); }) {
            // The hook adds keys to an object; it gets an empty one and its keys follow.
            Corvane::Core::Json extra = Corvane::Core::Json::object();
            record.AfterWrite(extra);
            for (const auto& [key, value] : extra.items()) {
                Key(key);
                Value(value);
            }
        }
        _out += '}';
        _first = false;
    }

    template <class T>
    void Container(const std::vector<T>& items) {
        _out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0) _out += ',';
            Value(items[i]);
        }
        _out += ']';
    }

    template <class T>
    void Container(const std::optional<T>& value) {
        if (value)
            Value(*value);
        else
            _out += "null";
    }

    std::string& _out;
    bool _first = true;
};

// The record as JSON text.
template <class T>
std::string WriteRecordTextDirect(const T& record) {
    std::string out;
    out.reserve(1024);
    RecordText(out).Value(record);
    return out;
}

}  // namespace Services::Web
