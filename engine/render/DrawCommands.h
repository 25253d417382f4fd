#pragma once
// What game code hands the renderer each frame. Every command names the space it is drawn in
// (the world, seen through the camera, or the UI canvas in logical screen pixels with the
// origin at the bottom left) and its sort key. The canvas is drawn over the world; inside a
// space commands draw by sorting layer, then order in layer, then the order they were
// submitted in, so UI submitted in hierarchy order draws parents under children.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace Engine {

class ParticleSystem;

enum class DrawSpace { World = 0, Canvas = 1 };

struct SortKey {
    int sortingLayer = 0;
    int orderInLayer = 0;
};

// Drawing limited to a rectangle of the command's space (a mask's clip, or one band around a
// hole).
struct DrawClip {
    bool enabled = false;
    Rect rect;
};

// A picture from the assets folder (an .svg rasterised at the size it is drawn, or a .png),
// placed by its pivot, turned about it and tinted.
struct SpriteDraw {
    std::string sprite;  // path relative to the assets root, e.g. "Sprites/Ghost.svg"
    DrawSpace space = DrawSpace::World;
    Vector2 position;  // where the pivot lands
    Vector2 size{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};  // fraction of the size, from the bottom left
    float rotation = 0.0f;      // degrees, counter-clockwise
    Color tint = Color::white();
    // The part of the picture drawn, in fractions from the bottom left (a filled bar
    // draws the left part of its picture into the left part of its rectangle).
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    // The part of the picture shown, as a triangle fan (first point shared) in fractions of
    // the drawn rectangle from the bottom left: a radial fill. Empty: the whole picture.
    std::vector<Vector2> fillPolygon;
    // The muted look (grey and darker) that a material switch such as "_Toggle" asks for.
    bool desaturate = false;
    SortKey sort;
    DrawClip clip;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

// A label laid out in a rectangle. fontSize is in the space's units (canvas pixels or world
// units). With `gradient` the colour is multiplied by four corner colours across the laid-out
// text, top left, top right, bottom left, bottom right.
struct TextDraw {
    std::string text;
    DrawSpace space = DrawSpace::Canvas;
    Rect rect;
    std::string font = "Body";  // a face name: "Display", "Body" or one the markup names
    float fontSize = 36.0f;
    bool bold = false;
    Color color = Color::white();
    bool gradient = false;
    std::array<Color, 4> corners{Color::white(), Color::white(), Color::white(), Color::white()};
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    SortKey sort;
    DrawClip clip;
};

// A polyline of constant width whose colour runs from startColor at the first point to
// endColor at the last, by length along the line.
struct LineDraw {
    std::vector<Vector2> points;
    DrawSpace space = DrawSpace::World;
    float width = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool roundCaps = true;
    SortKey sort;
    DrawClip clip;
};

// A filled rectangle, optionally with rounded corners, an outline only, and a four-corner
// gradient (top left, top right, bottom left, bottom right).
struct RectDraw {
    Rect rect;
    DrawSpace space = DrawSpace::Canvas;
    std::array<Color, 4> corners{Color::white(), Color::white(), Color::white(), Color::white()};
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;  // 0: filled
    SortKey sort;
    DrawClip clip;

    void SetColor(Color c) { corners = {c, c, c, c}; }
};

// The particles of an effect as they stand now. The system must outlive the frame.
struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    DrawSpace space = DrawSpace::World;
    std::string sprite;  // empty: a soft round dot
    Color tint = Color::white();
    SortKey sort;
    DrawClip clip;
};

}  // namespace Engine
