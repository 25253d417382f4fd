#pragma once
// Triangle meshes for what is not a plain picture: polylines with width and a colour run,
// rectangles with rounded corners, outlines and corner gradients, and particle quads. Built
// in the drawing space's own coordinates (y up); `pixelsPerUnit` only chooses how finely arcs
// are cut. The SDL renderer maps the vertices to pixels and draws them as geometry; keeping
// the building here keeps it testable without a window.

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace Engine {

struct MeshVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshBuilder {
  public:
    // Constant width, colour from start to end by length. Joins are mitred, with the mitre
    // cut at twice the half width so a sharp turn does not spike. Points closer than a tiny
    // fraction of the width to the previous one are skipped. With flatSegments each segment
    // takes the colour of its middle (own vertices, one colour per triangle), which software
    // rasterisers fill several times faster than a blend across the triangle.
    static void AppendPolyline(Mesh& mesh, const std::vector<Vector2>& points, float width,
                               Color startColor, Color endColor, bool roundCaps,
                               float pixelsPerUnit = 1.0f, bool flatSegments = false);

    // corners: top left, top right, bottom left, bottom right.
    static void AppendRect(Mesh& mesh, const Rect& rect, const std::array<Color, 4>& corners,
                           float cornerRadius, float outlineWidth, float pixelsPerUnit = 1.0f);

    // A quad turned by `rotation` degrees about its centre, with texture coordinates 0..1.
    static void AppendQuad(Mesh& mesh, Vector2 center, Vector2 size, float rotation, Color color);

    // Bilinear blend of four corner colours at a fraction (u from left, v from bottom).
    static Color CornerColor(const std::array<Color, 4>& corners, float u, float v);
};

}  // namespace Engine
