#pragma once
// What every request tells the service about the device: region, model, language, the
// application's version and the platform. Read from the host once; tests set their own.

#include <string>

namespace Corvane::SDK {

struct DeviceFacts {
    static constexpr const char* ApplicationVersion = "1.0.0";

    std::string country = "USA";  // ISO 3166 three-letter code
    std::string model;
    std::string language = "English";
    std::string version = ApplicationVersion;
    std::string platform = "LinuxPlayer";

    static DeviceFacts FromHost();
    static DeviceFacts& Current();
};

}  // namespace Corvane::SDK
