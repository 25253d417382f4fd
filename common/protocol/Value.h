#pragma once
// A typed value as the room service carries it: property values, event payloads and the
// arguments of named messages. The integer widths are kept apart (a byte stays a byte) so a
// receiver can check an argument list against the handler it is meant for.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Services::Rooms {

class Value {
  public:
    enum class Type : uint8_t {
        Nil = 0,
        Bool = 1,
        Byte = 2,
        Short = 3,
        Int = 4,
        Long = 5,
        Float = 6,
        Double = 7,
        String = 8,
        Bytes = 9,
        Array = 10,
    };
    static constexpr uint8_t TypeCount = 11;

    using Bytes = std::vector<uint8_t>;
    using Array = std::vector<Value>;

    Value() = default;
    Value(bool v) : _data(v) {}
    Value(uint8_t v) : _data(v) {}
    Value(int16_t v) : _data(v) {}
    Value(int32_t v) : _data(v) {}
    Value(int64_t v) : _data(v) {}
    Value(float v) : _data(v) {}
    Value(double v) : _data(v) {}
    Value(const char* v) : _data(std::string(v)) {}
    Value(std::string v) : _data(std::move(v)) {}
    Value(Bytes v) : _data(std::move(v)) {}
    Value(Array v) : _data(std::move(v)) {}

    Type type() const { return static_cast<Type>(_data.index()); }
    bool IsNil() const { return type() == Type::Nil; }

    // The stored alternative when it is exactly T, else null.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&_data);
    }

    // Any integer width, widened.
    bool TryGetInteger(int64_t& out) const;

    // The value as text, the way the game reads properties: integers in decimal, "True" and
    // "False", strings as they are, floating point in shortest round-trip form; empty for
    // nil, bytes and arrays.
    std::string ToText() const;

    friend bool operator==(const Value& a, const Value& b) { return a._data == b._data; }

  private:
    std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, float, double,
                 std::string, Bytes, Array>
        _data;
};

const char* ValueTypeName(Value::Type type);

// Custom properties of a room or a player. A nil value in an update removes the key.
using Properties = std::map<std::string, Value>;

// Merges an update into properties; nil values delete their keys.
void MergeProperties(Properties& into, const Properties& update);

}  // namespace Services::Rooms
