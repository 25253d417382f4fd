/*
 * Appends JSON pieces to one output string: keys, escaped text and numbers. The templates in the
 * header call these methods in document order, and each call writes at once, so a wrong order of
 * calls gives broken JSON. The _first flag is shared with Record and decides whether a key needs a
 * comma before it.
 */
#include "services/web/RecordText.h"

#include <charconv>
#include <cmath>

#include "services/web/Utf8Text.h"

namespace Services::Web {

// Record leaves _first false after its closing brace, so the key after a nested record still gets
// its comma.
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
    // Bytes are copied in runs. A branch that writes a replacement must flush first and then move
    // plain past the replaced byte.
    auto flush = [&](size_t upTo) { _out.append(text.data() + plain, upTo - plain); };
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = Utf8SequenceLength(text, i);
            if (length > 0) {
                i += length;
                continue;
            }
            // Stored text that is not UTF-8 still leaves as valid JSON.
            flush(i);
            // Only one byte is replaced, so C3 41 gives U+FFFD and then A.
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
    // The longest value, -9223372036854775808, takes 20 characters.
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
    // 5.0 is written as "5" and becomes "5.0"; 1e+30 stays as it is.
    if (written.find_first_of(".e") == std::string_view::npos) _out += ".0";
}

}  // namespace Services::Web
