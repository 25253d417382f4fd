#pragma once
// An application/x-www-form-urlencoded body, decoded with limits so that a hostile body costs
// little: too many fields, too long a name or value, or a broken escape is refused with a
// reason instead of being half read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services::Http {

struct FormLimits {
    size_t maxFields = 64;
    size_t maxNameBytes = 64;
    size_t maxValueBytes = 16 * 1024;
};

class FormData {
  public:
    // Nothing and a reason in `error` when the text breaks the format or a limit.
    static std::optional<FormData> Parse(std::string_view body, const FormLimits& limits,
                                         std::string& error);
    // Percent-decoding with "+" as space; nothing on a broken escape.
    static std::optional<std::string> Decode(std::string_view text);
    static std::string Encode(std::string_view text);

    // The first field of that name.
    const std::string* Find(std::string_view name) const;
    std::string Get(std::string_view name, std::string_view fallback = {}) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    void Add(std::string name, std::string value) {
        _fields.emplace_back(std::move(name), std::move(value));
    }
    std::string ToText() const;

  private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace Services::Http
