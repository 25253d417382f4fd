#pragma once
// A loaded sound: its name (the file name without folder and extension, which is how the
// music player tells tracks apart), its length and the device's own decoded form. Clips are
// shared: sources hold them by shared pointer, the device that made them must outlive them.

#include <memory>
#include <string>

namespace Engine {

class AudioClip {
  public:
    AudioClip(std::string name, float lengthSeconds, std::shared_ptr<void> deviceData = {})
        : _name(std::move(name)), _length(lengthSeconds), _deviceData(std::move(deviceData)) {}

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    void* deviceData() const { return _deviceData.get(); }

  private:
    std::string _name;
    float _length = 0.0f;
    std::shared_ptr<void> _deviceData;
};

}  // namespace Engine
