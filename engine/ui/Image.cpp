#include "engine/ui/Image.h"

namespace Engine {

Rect Image::FillUvRect() const {
    if (_type != ImageType::Filled) return {0.0f, 0.0f, 1.0f, 1.0f};
    float f = _fillAmount;
    if (_fillMethod == FillMethod::Horizontal)
        return _fillOrigin == 1 ? Rect(1.0f - f, 0.0f, f, 1.0f) : Rect(0.0f, 0.0f, f, 1.0f);
    if (_fillMethod == FillMethod::Vertical)
        return _fillOrigin == 1 ? Rect(0.0f, 1.0f - f, 1.0f, f) : Rect(0.0f, 0.0f, 1.0f, f);
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

}  // namespace Engine
