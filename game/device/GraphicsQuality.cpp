/*
 * Maps a graphics chip's name to a row of three levels, then lets the memory size pick one of
 * them. The tests go from chip family to model number and the first match wins, so their order
 * matters. SetLevel separately remembers the level in use and reports whether it changed.
 */
#include "game/device/GraphicsQuality.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace Corvane::SDK {

namespace {
bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
bool HasAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (Has(text, p)) return true;
    return false;
}
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}
struct Row {
    int low, mid, high;  // below 1800 MB, 1800 to 2699 MB, 2700 MB and above
};
}  // namespace

int GraphicsQuality::ChooseLevel(const std::string& gpuName, int memoryMb) {
    std::string name = gpuName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // This row survives only for an Adreno name that matches none of the model lists.
    Row row{0, 0, 1};
    // "MALI-G71 MP2" gets {1, 2, 2}, while "MALI-G76 MP12" does not end in "MP2" and gets {1, 1,
    // 4}.
    if (Has(name, "MALI")) {
        if (HasAny(name, {"860", "830", "720", "760"}))
            row = {0, 0, 0};
        else if (!Has(name, "G7"))
            row = {0, 1, 1};
        else if (EndsWith(name, "MP2") || EndsWith(name, "MP3"))
            row = {1, 2, 2};
        else
            row = {1, 1, 4};
    } else if (Has(name, "POWERVR")) {
        row = HasAny(name, {"GE", "SGX"}) ? Row{0, 0, 0} : Row{1, 2, 2};
    } else if (!Has(name, "ADRENO")) {
        // Other families land here, as does the probe's "UNKNOWN".
        row = {1, 2, 2};
    } else if (HasAny(name, {"640", "630", "540", "616", "430", "530", "512"})) {
        row = {1, 3, 5};
    } else if (HasAny(name, {"418", "510", "509", "420"})) {
        row = {1, 3, 3};
    } else if (HasAny(name, {"508", "330", "506"})) {
        row = {0, 1, 1};
    }
    // The bounds belong to the higher band: an Adreno 640 gets 1 at 1799 MB, 3 at 1800 MB and 5 at
    // 2700 MB.
    if (memoryMb < 1800) return row.low;
    if (memoryMb < 2700) return row.mid;
    return row.high;
}

bool GraphicsQuality::SetLevel(int level) {
    if (level == _current) return false;
    _current = level;
    return true;
}

}  // namespace Corvane::SDK
