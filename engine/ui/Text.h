#pragma once
// A label: the string (with `<b>`, `<size=N>` and `<font="...">` markup when richText is on),
// its font face name, size in canvas units, colour, an optional four-corner colour gradient
// and its alignment in the rectangle. Data only: the renderer lays it out and draws it.

#include <string>

#include "engine/ui/Color.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAlignment {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1 };

// Corner colours multiplied into the text colour across the laid-out text.
struct VertexGradient {
    Color topLeft = Color::white();
    Color topRight = Color::white();
    Color bottomLeft = Color::white();
    Color bottomRight = Color::white();

    VertexGradient() = default;
    explicit VertexGradient(Color all)
        : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all) {}
    VertexGradient(Color tl, Color tr, Color bl, Color br)
        : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br) {}
    bool operator==(const VertexGradient&) const = default;
};

class Text : public Graphic {
  public:
    Text() { SetRaycastTarget(false); }

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // "Body" (readable face) or "Display" (headings), or a face the renderer knows.
    const std::string& font() const { return _font; }
    void SetFont(std::string font) { _font = std::move(font); }
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0.0f ? size : 1.0f; }
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle s) { _fontStyle = s; }

    TextAlignment alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }
    bool richText() const { return _richText; }
    void SetRichText(bool on) { _richText = on; }
    bool wordWrapping() const { return _wordWrapping; }
    void SetWordWrapping(bool on) { _wordWrapping = on; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }

    bool enableVertexGradient() const { return _enableGradient; }
    void SetEnableVertexGradient(bool on) { _enableGradient = on; }
    const VertexGradient& colorGradient() const { return _gradient; }
    void SetColorGradient(const VertexGradient& g) { _gradient = g; }

  private:
    std::string _text;
    std::string _font = "Body";
    float _fontSize = 36.0f;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAlignment _alignment = TextAlignment::Center;
    bool _richText = true;
    bool _wordWrapping = true;
    float _lineSpacing = 1.0f;
    bool _enableGradient = false;
    VertexGradient _gradient;
};

}  // namespace Engine
