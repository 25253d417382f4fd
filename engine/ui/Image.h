#pragma once
// A picture in a rectangle: the sprite by its asset name (empty draws a plain rectangle of the
// colour), tinted by the colour. A filled image shows only fillAmount of itself, cut by the
// fill method: horizontally or vertically from the origin edge, or radially about a corner
// (90), an edge centre (180) or the centre (360), clockwise or not. The renderer reads these
// fields; FillUvRect and FillPolygon give the visible part of a fill. A radial fill sweeps an
// even angle per amount, as the usual engines do, not an even area.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace Engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom left,
// 1 top left, 2 top right, 3 bottom right; Radial180 0 bottom, 1 left, 2 top, 3 right;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
  public:
    const std::string& sprite() const { return _sprite; }
    void SetSprite(std::string name) { _sprite = std::move(name); }
    bool hasSprite() const { return !_sprite.empty(); }

    ImageType type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float v) { _fillAmount = Mathf::Clamp01(v); }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    // The visible part of a Horizontal or Vertical fill as fractions of the rectangle from the
    // bottom left; the whole rectangle for any other type or method.
    Rect FillUvRect() const;
    // The visible part of a radial fill as a triangle fan in the same fractions: the centre
    // first, then the edge points in sweep order. Empty when nothing shows; the four corners
    // (without a centre) when the image is not radially filled or is full.
    std::vector<Vector2> FillPolygon() const;

  private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace Engine
