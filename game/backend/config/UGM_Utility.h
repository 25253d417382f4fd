#pragma once
// Small helpers around the game configuration: the application-version comparison used at
// start.

#include <string_view>

namespace Corvane::SDK {

enum class UPDATE_TYPE { FORCE_UPDATE = 0, OPTIONAL = 1, UPDATED = 2 };

class UGM_Utility {
  public:
    // A debug build or the development environment always answers UPDATED.
    static UPDATE_TYPE CheckAppVersion(std::string_view serverVersion,
                                       std::string_view runningVersion, bool debugOrDevelopment);
};

}  // namespace Corvane::SDK
