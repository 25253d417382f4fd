/*
 * Turns each canvas's draw list into renderer commands. DrawCanvas works out one factor from
 * canvas units to logical points, DrawItem picks a label, plain rectangle or sprite command by the
 * graphic's type, and Emit applies mask and hole before passing the command on. Rectangles are
 * scaled by that factor before use, so the commands carry logical points.
 */
#include "engine/render/UiDrawer.h"

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

Rect Scale(const Rect& r, float k) {
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

// The parts of `area` outside `hole`: below, above, left and right bands.
std::vector<Rect> AroundHole(const Rect& area, const Rect& hole) {
    // A hole that misses the area leaves it whole. Otherwise the lower and upper bands take the
    // full width and the side bands just the hole's height, so no two overlap and translucent
    // graphics are not blended twice. A 20x20 hole in the middle of 100x100 gives two bands of
    // 100x40 and two of 40x20.
    Rect h = area.Intersect(hole);
    if (h.width <= 0.0f || h.height <= 0.0f) return {area};
    std::vector<Rect> bands;
    auto add = [&](Rect r) {
        if (r.width > 0.0f && r.height > 0.0f) bands.push_back(r);
    };
    add({area.x, area.y, area.width, h.y - area.y});
    add({area.x, h.yMax(), area.width, area.yMax() - h.yMax()});
    add({area.x, h.y, h.x - area.x, h.height});
    add({h.xMax(), h.y, area.xMax() - h.xMax(), h.height});
    return bands;
}

// Relies on the enum running row by row from the top, left to right, three to a row: value 5 has
// remainder 2 and quotient 1, so right and middle.
void Align(TextAlignment a, TextDraw& t) {
    const int i = static_cast<int>(a);
    t.alignH = i % 3 == 0 ? TextAlignH::Left : i % 3 == 1 ? TextAlignH::Center : TextAlignH::Right;
    t.alignV = i / 3 == 0 ? TextAlignV::Top : i / 3 == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
}

// Sends the full command once per visible part and varies just the clip, so a picture or label
// keeps its geometry and is not re-laid or rescaled around a hole.
template <typename Command>
void Emit(Renderer& r, Command cmd, const CanvasDrawItem& item, const Rect& bounds, float k) {
    Rect clip = bounds;
    if (item.clipped) clip = clip.Intersect(Scale(item.clipRect, k));
    std::vector<Rect> parts =
        item.hasHole ? AroundHole(clip, Scale(item.holeRect, k)) : std::vector<Rect>{clip};
    const bool needsClip = item.clipped || item.hasHole;
    for (const Rect& part : parts) {
        // A mask that does not meet the graphic leaves an empty part, and nothing is drawn.
        if (part.width <= 0.0f || part.height <= 0.0f) continue;
        Command c = cmd;
        if (needsClip) c.clip = {true, part};
        r.Draw(std::move(c));
    }
}

}  // namespace

void UiDrawer::DrawAll(Renderer& renderer) {
    for (Canvas* canvas : Canvas::AllCanvases())
        DrawCanvas(renderer, *canvas);
}

void UiDrawer::DrawCanvas(Renderer& renderer, const Canvas& canvas) {
    // Canvas units to logical screen points: through the screen's pixels, which the renderer
    // fits into its logical size.
    const float screenWidth = Screen::size().x > 0.0f ? Screen::size().x : 1.0f;
    // With a scale factor of 2, a logical width of 1080 and a screen 2160 pixels wide, k is 1.
    // Width alone decides, so both axes scale alike.
    const float k = canvas.scaleFactor() * renderer.logicalSize().x / screenWidth;
    for (const CanvasDrawItem& item : canvas.BuildDrawList()) {
        DrawItem(renderer, item, k, canvas.sortingOrder());
    }
}

void UiDrawer::DrawItem(Renderer& r, const CanvasDrawItem& item, float k, int layer) {
    if (!item.graphic || item.color.a <= 0.0f) return;
    const Rect rect = Scale(item.rect, k);
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    // Stands in for "no mask": AroundHole needs a finite area to cut a hole from even when the
    // item is not clipped.
    const Rect everywhere{-1e6f, -1e6f, 2e6f, 2e6f};
    const SortKey sort{layer, 0};

    if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
        if (text->text().empty()) return;
        TextDraw t;
        t.text = text->text();
        t.space = DrawSpace::Canvas;
        t.rect = rect;
        t.font = text->font();
        t.fontSize = text->fontSize() * k;
        t.bold = text->fontStyle() == FontStyle::Bold;
        t.color = item.color;
        t.gradient = text->enableVertexGradient();
        const VertexGradient& g = text->colorGradient();
        t.corners = {g.topLeft, g.topRight, g.bottomLeft, g.bottomRight};
        Align(text->alignment(), t);
        t.richText = text->richText();
        t.wrap = text->wordWrapping();
        t.lineSpacing = text->lineSpacing();
        t.sort = sort;
        Emit(r, std::move(t), item, everywhere, k);
        return;
    }

    const auto* image = dynamic_cast<const Image*>(item.graphic);
    // Checked before the plain branch so that an empty bar draws nothing, with or without a
    // picture.
    if (image && image->type() == ImageType::Filled && image->fillAmount() <= 0.0f) return;
    if (!image || !image->hasSprite()) {
        RectDraw plain;
        plain.rect = rect;
        plain.SetColor(item.color);
        plain.sort = sort;
        if (image && image->type() == ImageType::Filled) {
            // FillUvRect answers in fractions of the rectangle, so a bar 200 wide with a uv width
            // of 0.25 is drawn 50 wide.
            Rect uv = image->FillUvRect();
            plain.rect = {rect.x + uv.x * rect.width, rect.y + uv.y * rect.height,
                          uv.width * rect.width, uv.height * rect.height};
        }
        Emit(r, std::move(plain), item, everywhere, k);
        return;
    }

    SpriteDraw s;
    s.sprite = image->sprite();
    s.space = DrawSpace::Canvas;
    s.tint = item.color;
    s.rotation = item.rotation;
    s.desaturate = image->GetMaterialInt(ToggleParameter) != 0;
    s.sort = sort;
    // Taken from the whole rectangle, before a fill shortens it, so the turning point stays put as
    // the fill amount changes.
    const Vector2 pivotPoint{rect.x + item.pivot.x * rect.width,
                             rect.y + item.pivot.y * rect.height};
    Rect part = rect;
    if (image->type() == ImageType::Filled) {
        const FillMethod m = image->fillMethod();
        if (m == FillMethod::Horizontal || m == FillMethod::Vertical) {
            Rect uv = image->FillUvRect();
            // Texture area and drawn area are cut by the same fractions, so the picture is
            // cropped, not squeezed.
            s.uv = uv;
            part = {rect.x + uv.x * rect.width, rect.y + uv.y * rect.height, uv.width * rect.width,
                    uv.height * rect.height};
        } else if (image->fillAmount() < 1.0f) {
            s.fillPolygon = image->FillPolygon();
        }
    }
    // Also guards the divisions by the part's size below.
    if (part.width <= 0.0f || part.height <= 0.0f) return;
    // Placed by the graphic's pivot, so a turned picture turns about the same point; the pivot
    // is given relative to the drawn part.
    s.position = pivotPoint;
    s.size = part.size();
    // May fall outside 0 to 1: a centre pivot at 100 on a part 50 wide starting at 0 gives 2.
    s.pivot = {(pivotPoint.x - part.x) / part.width, (pivotPoint.y - part.y) / part.height};
    Emit(r, std::move(s), item, everywhere, k);
}

}  // namespace Engine
