/*
 * Splits two dotted version strings into numbers and compares them from the major part down to
 * decide how pressing an update is.
 */
#include "game/backend/config/UGM_Utility.h"

#include <array>
#include <charconv>

namespace Corvane::SDK {

namespace {
// major, minor, patch; a missing or unreadable part counts as 0.
std::array<long, 3> Parts(std::string_view version) {
    std::array<long, 3> out{0, 0, 0};
    for (size_t i = 0; i < 3 && !version.empty(); ++i) {
        size_t dot = version.find('.');
        std::string_view part = version.substr(0, dot);
        std::from_chars(part.data(), part.data() + part.size(), out[i]);
        // Without this stop, npos + 1 wraps to 0 and "3" would parse as 3.3.3 instead of 3.0.0.
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return out;
}
}  // namespace

UPDATE_TYPE UGM_Utility::CheckAppVersion(std::string_view serverVersion,
                                         std::string_view runningVersion, bool debugOrDevelopment) {
    if (serverVersion.empty()) return UPDATE_TYPE::UPDATED;
    auto local = Parts(runningVersion);
    auto server = Parts(serverVersion);
    if (debugOrDevelopment) return UPDATE_TYPE::UPDATED;
    if (local[0] < server[0]) return UPDATE_TYPE::FORCE_UPDATE;
    if (local[0] > server[0]) return UPDATE_TYPE::UPDATED;
    if (local[1] < server[1]) return UPDATE_TYPE::FORCE_UPDATE;
    // Running 1.4.2 against server 1.4.5 is OPTIONAL, against 1.5.0 FORCE_UPDATE; the equality
    // test keeps 1.6.0 against 1.5.9 at UPDATED.
    if (local[1] == server[1] && local[2] < server[2]) return UPDATE_TYPE::OPTIONAL;
    return UPDATE_TYPE::UPDATED;
}

}  // namespace Corvane::SDK
