/*
 * Turns command-line text into range-checked numbers: ParseNumber converts and checks, and
 * TakeShapeOption stores in the shape only what ParseNumber accepts.
 */
#include "tools/roomload/LoadShape.h"

#include <cstdlib>
#include <string_view>

namespace RoomLoad {

bool ParseNumber(const char* text, double min, double max, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool TakeShapeOption(int argc, char** argv, int& i, LoadShape& shape) {
    if (i + 1 >= argc) return false;
    std::string_view arg = argv[i];
    double v = 0;
    bool taken = false;
    if (arg == "--rooms" && (taken = ParseNumber(argv[i + 1], 1, 30000, v)))
        shape.rooms = static_cast<int>(v);
    else if (arg == "--rate" && (taken = ParseNumber(argv[i + 1], 0.1, 100, v)))
        shape.messagesPerSecond = v;
    else if (arg == "--seconds" && (taken = ParseNumber(argv[i + 1], 1, 600, v)))
        shape.seconds = v;
    else if (arg == "--threads" && (taken = ParseNumber(argv[i + 1], 1, 16, v)))
        shape.threads = static_cast<int>(v);
    // Leaves i on the value, so the caller's own step goes past it; after a refused value i stays
    // on the option name.
    if (taken) ++i;
    return taken;
}

}  // namespace RoomLoad
