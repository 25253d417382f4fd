#pragma once
// Lays a label's rich text out in its rectangle: splits it into styled runs, wraps words at
// the rectangle's width, breaks at "\n", aligns each line and the block, and puts runs of
// different sizes on a common baseline. Positions are relative to the rectangle's top left
// with y down, in the units the measurer answers in. The measurer is the only font-dependent
// part: the SDL renderer measures with the real faces, the null renderer with a fixed
// approximation, so headless layout behaves alike.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawCommands.h"

namespace Engine {

struct TextStyle {
    std::string font;
    float size = 0.0f;
    bool bold = false;

    bool operator==(const TextStyle&) const = default;
};

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual float Width(std::string_view text, const TextStyle& style) = 0;
    virtual float LineHeight(const TextStyle& style) = 0;
    virtual float Ascent(const TextStyle& style) = 0;
};

// Monospaced guess used where no font is loaded: every character (UTF-8 code point) is
// 0.55 of the size wide, bold ones 0.6; lines are 1.2 sizes high.
class ApproximateTextMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, const TextStyle& style) override;
    float LineHeight(const TextStyle& style) override { return style.size * 1.2f; }
    float Ascent(const TextStyle& style) override { return style.size * 0.95f; }
};

struct TextPiece {
    std::string text;
    TextStyle style;
    float x = 0.0f;  // left edge, from the rectangle's left
    float y = 0.0f;  // top of the piece's line box, from the rectangle's top, y down
    float width = 0.0f;
    float height = 0.0f;  // the style's line height
};

struct TextLayoutResult {
    std::vector<TextPiece> pieces;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
    float left = 0.0f;    // the laid-out block's bounds in the rectangle, for gradients
    float top = 0.0f;
    int lineCount = 0;
};

class TextLayout {
  public:
    // `scale` turns the label's units into the measurer's (pixels per unit for world text).
    static TextLayoutResult Layout(const TextDraw& text, TextMeasurer& measurer,
                                   float scale = 1.0f);
};

}  // namespace Engine
