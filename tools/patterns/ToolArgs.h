#pragma once
// Command-line values read strictly: a number must be a whole number, with nothing after it,
// so that a typo is an error instead of a silent 0.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <type_traits>

namespace PatternRecognition {

inline bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

inline bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Reads the value after argv[i] into out; on failure says which option and exits with 2.
template <typename T>
void OptionValue(const char* tool, int argc, char** argv, int& i, T& out) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
        std::cerr << tool << ": " << option << " needs a value\n";
        std::exit(2);
    }
    const std::string value = argv[++i];
    bool ok = true;
    if constexpr (std::is_same_v<T, int>)
        ok = ParseInt(value, out);
    else if constexpr (std::is_same_v<T, float>)
        ok = ParseFloat(value, out);
    else
        out = value;
    if (!ok) {
        std::cerr << tool << ": " << option << " wants a number, not \"" << value << "\"\n";
        std::exit(2);
    }
}

}  // namespace PatternRecognition
