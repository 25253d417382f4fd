#pragma once
// An ordered list of form fields, encoded as application/x-www-form-urlencoded (UTF-8). Order
// matters: the web service and the score upload's hash both read fields in the order sent.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class WwwForm {
  public:
    void AddField(std::string key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }
    bool empty() const { return _fields.empty(); }
    // The value of the first field with this key, or nullptr.
    const std::string* Find(std::string_view key) const;

    // key=value&key=value with both sides percent-encoded; blanks become "+".
    std::string Encode() const;
    static std::string UrlEncode(std::string_view text);
    static std::string UrlDecode(std::string_view text);

  private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace Engine
