/*
 * Holds a non-owning pointer to the current device; a dying device clears it only when it is
 * itself the current one.
 */
#include "engine/audio/AudioDevice.h"

#include <filesystem>

namespace Engine {
namespace {
AudioDevice* g_current = nullptr;
}

AudioDevice::~AudioDevice() {
    if (g_current == this) g_current = nullptr;
}

AudioDevice* AudioDevice::Current() {
    return g_current;
}
void AudioDevice::SetCurrent(AudioDevice* device) {
    g_current = device;
}

std::string AudioDevice::ClipName(const std::string& asset) {
    return std::filesystem::path(asset).stem().string();
}

}  // namespace Engine
