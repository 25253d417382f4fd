/*
 * Converts between form text and a list of name and value pairs that keeps order and duplicates.
 * Parse cuts the body at "&" and then at the first "=", and decodes each side afterwards, so an
 * escaped separator stays part of its name or value. ToText does the reverse through Encode. A
 * refusal returns no form at all, even if earlier fields were good.
 */
#include "services/http/FormData.h"

namespace Services::Http {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> FormData::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" passes and becomes "A", while "%4" at
            // the end is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string FormData::Encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters for bytes above 127: byte 0xE9 gives the indexes 14 and 9 and so
    // "%E9", where a negative char would index outside the table.
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '*';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::optional<FormData> FormData::Parse(std::string_view body, const FormLimits& limits,
                                        std::string& error) {
    FormData form;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop; "<=" lets an empty piece after a
    // final "&" be visited and skipped.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        // Empty pieces, as in "a=1&&b=2", are skipped before the count and do not use up the field
        // limit.
        if (pair.empty()) continue;
        if (form._fields.size() >= limits.maxFields) {
            error = "too many form fields (at most " + std::to_string(limits.maxFields) + ")";
            return std::nullopt;
        }
        size_t eq = pair.find('=');
        // Without "=", eq is npos and the whole piece becomes the name, with an empty value.
        std::string_view rawName = pair.substr(0, eq);
        std::string_view rawValue =
            eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        // Encoded text is never shorter than its decoding, so these checks bound the work.
        if (rawName.size() > limits.maxNameBytes * 3 ||
            rawValue.size() > limits.maxValueBytes * 3) {
            error = "form field too long";
            return std::nullopt;
        }
        auto name = Decode(rawName);
        auto value = Decode(rawValue);
        if (!name || !value) {
            error = "malformed percent escape in form";
            return std::nullopt;
        }
        if (name->empty()) {
            error = "form field without a name";
            return std::nullopt;
        }
        // The exact limit can be checked only now: 100 plain letters pass the rough check for 64
        // but fail here.
        if (name->size() > limits.maxNameBytes || value->size() > limits.maxValueBytes) {
            error = "form field too long";
            return std::nullopt;
        }
        form._fields.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

// The pointer leads into the field list, so a later Add may invalidate it; Get returns a copy
// instead.
const std::string* FormData::Find(std::string_view name) const {
    for (const auto& [key, value] : _fields)
        if (key == name) return &value;
    return nullptr;
}

std::string FormData::Get(std::string_view name, std::string_view fallback) const {
    const std::string* value = Find(name);
    return value ? *value : std::string(fallback);
}

std::string FormData::ToText() const {
    std::string out;
    for (const auto& [key, value] : _fields) {
        if (!out.empty()) out.push_back('&');
        out += Encode(key);
        out.push_back('=');
        out += Encode(value);
    }
    return out;
}

}  // namespace Services::Http
