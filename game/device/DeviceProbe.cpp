/*
 * Reads small text files under /sys for the graphics adapter and the machine's model, and asks SDL
 * for the memory size. A missing or unreadable file comes back from FirstLine as an empty string,
 * so GpuName and Model decide by testing for emptiness. FeedDeviceFacts leaves the existing fact
 * untouched when Model finds nothing.
 */
#include "game/device/DeviceProbe.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "game/backend/api/DeviceFacts.h"

namespace Corvane::SDK {

namespace {
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Trailing whitespace would make the exact lookup in the vendor table fail. The cast is needed
    // because isspace is undefined for negative char values.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
}  // namespace

std::string DeviceProbe::GpuName() {
    static const std::map<std::string, std::string> vendors = {
        {"0x8086", "INTEL"},  {"0x10de", "NVIDIA"}, {"0x1002", "AMD"},
        {"0x13b5", "MALI"},   {"0x5143", "ADRENO"}, {"0x1010", "POWERVR"},
        {"0x1af4", "VIRTIO"}, {"0x1234", "QEMU"},   {"0x15ad", "VMWARE"}};
    std::error_code ec;
    std::vector<std::filesystem::path> cards;
    // With the error code, a missing directory yields no entries instead of an exception, and the
    // result is "UNKNOWN".
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
        const std::string name = entry.path().filename().string();
        // Keeps "card0" but skips connector entries such as "card0-HDMI-A-1".
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos)
            cards.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the chosen card repeatable.
    std::sort(cards.begin(), cards.end());
    for (const auto& card : cards) {
        const std::string vendor = FirstLine(card / "device" / "vendor");
        if (vendor.empty()) continue;
        auto found = vendors.find(vendor);
        const std::string device = FirstLine(card / "device" / "device");
        // Upper-casing waits until after the lookup, whose keys are lower case: 0x8086 with device
        // 0x9a49 gives "INTEL 0X9A49".
        return Upper((found == vendors.end() ? "GPU " + vendor : found->second) +
                     (device.empty() ? "" : " " + device));
    }
    return "UNKNOWN";
}

int DeviceProbe::MemoryMb() {
    return SDL_GetSystemRAM();
}

std::string DeviceProbe::Model() {
    const std::filesystem::path dmi = "/sys/devices/virtual/dmi/id";
    std::string vendor = FirstLine(dmi / "sys_vendor");
    std::string product = FirstLine(dmi / "product_name");
    if (product.empty()) return "";
    return vendor.empty() ? product : vendor + " " + product;
}

void DeviceProbe::FeedDeviceFacts() {
    std::string model = Model();
    if (!model.empty()) DeviceFacts::Current().model = model;
}

}  // namespace Corvane::SDK
