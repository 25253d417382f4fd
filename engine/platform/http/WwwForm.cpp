/*
 * Keeps fields in the order added, repeated keys included, and turns them into a form body. Encode
 * joins the pairs after UrlEncode has escaped both sides, so a "&" or "=" inside a value cannot be
 * taken for a separator. UrlDecode reverses the escaping of one key or value and does not split
 * pairs.
 */
#include "engine/platform/http/WwwForm.h"

namespace Engine {

void WwwForm::AddField(std::string key, std::string value) {
    _fields.emplace_back(std::move(key), std::move(value));
}

const std::string* WwwForm::Find(std::string_view key) const {
    for (const auto& [k, v] : _fields)
        if (k == key) return &v;
    return nullptr;
}

std::string WwwForm::Encode() const {
    std::string out;
    for (const auto& [k, v] : _fields) {
        // Each field adds at least "=", so out is empty only before the first one.
        if (!out.empty()) out += '&';
        out += UrlEncode(k);
        out += '=';
        out += UrlEncode(v);
    }
    return out;
}

std::string WwwForm::UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works byte by byte, so a UTF-8 character gives one escape per byte: "é" becomes "%C3%A9". A
    // literal "+" becomes "%2B" and stays distinct from a blank.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string WwwForm::UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // An escape needs two hex digits after it: "%41" gives 4 * 16 + 1 = 65, "A". A "%"
            // without them is kept as it stands, so "100%" is unchanged.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Engine
