#pragma once
// Shared by the tests that draw: points the asset root at the test pictures and makes an
// offscreen renderer.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/SdlRenderer.h"

namespace Engine::Testing {

inline std::string TestData() {
    return MIREFALL_RENDER_TEST_DATA;
}
inline std::string Artefacts() {
    return MIREFALL_RENDER_ARTEFACTS;
}

inline void UseTestAssets() {
    setenv("MIREFALL_ASSETS", MIREFALL_RENDER_TEST_DATA, 1);
}

inline std::unique_ptr<SdlRenderer> MakeOffscreen() {
    UseTestAssets();
    SdlRendererOptions o;
    o.target = RenderTarget::Offscreen;
    return SdlRenderer::Create(o);
}

// Pixel of a frame at logical coordinates (origin bottom left, y up).
inline const uint8_t* PixelAt(const Bitmap& b, int x, int yUp) {
    return b.At(x, b.height - 1 - yUp);
}

}  // namespace Engine::Testing
