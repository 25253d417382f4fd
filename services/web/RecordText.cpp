#include "services/web/RecordText.h"

#include <charconv>
#include <cmath>

namespace Services::Web {

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(at + 1);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace

void RecordText::Key(std::string_view key) {
    if (!_first) _out += ',';
    _first = false;
    String(key);
    _out += ':';
}

void RecordText::String(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    _out += '"';
    size_t plain = 0;  // start of the bytes not yet copied
    auto flush = [&](size_t upTo) { _out.append(text.data() + plain, upTo - plain); };
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = Utf8Length(text, i);
            if (length > 0) {
                i += length;
                continue;
            }
            // Stored text that is not UTF-8 still leaves as valid JSON.
            flush(i);
            _out += "\xEF\xBF\xBD";
            plain = ++i;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"':
                _out += "\\\"";
                break;
            case '\\':
                _out += "\\\\";
                break;
            case '\b':
                _out += "\\b";
                break;
            case '\f':
                _out += "\\f";
                break;
            case '\n':
                _out += "\\n";
                break;
            case '\r':
                _out += "\\r";
                break;
            case '\t':
                _out += "\\t";
                break;
            default:
                _out += "\\u00";
                _out += kHex[c >> 4];
                _out += kHex[c & 0xF];
        }
        plain = ++i;
    }
    flush(text.size());
    _out += '"';
}

void RecordText::Integer(int64_t value) {
    char digits[24];
    _out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void RecordText::Unsigned(uint64_t value) {
    char digits[24];
    _out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void RecordText::Real(double value) {
    // As the tree writer: no JSON number for infinities and NaN, and a fraction on every real.
    if (!std::isfinite(value)) {
        _out += "null";
        return;
    }
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view written(digits, static_cast<size_t>(end - digits));
    _out += written;
    if (written.find_first_of(".e") == std::string_view::npos) _out += ".0";
}

}  // namespace Services::Web
