#pragma once
// UTF-8 checks for text that comes from clients: what the answers may echo and what the
// stores keep. PostgreSQL refuses NUL bytes and broken UTF-8 in text columns where SQLite
// takes them, so text is checked here once and both stores see the same.

#include <cstddef>
#include <string_view>

namespace Services::Web {

// Length of the well-formed UTF-8 sequence starting at `at`, 0 when there is none (ASCII
// bytes are not sequences here).
size_t Utf8SequenceLength(std::string_view text, size_t at);

// Well-formed UTF-8 without NUL bytes.
bool IsStorableText(std::string_view text);

}  // namespace Services::Web
