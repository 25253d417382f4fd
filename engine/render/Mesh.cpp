/*
 * Builds triangles by appending to the caller's Mesh. Each builder reads the vertex count before
 * pushing and offsets its indices by it, so shapes already in the mesh stay valid and several can
 * share one draw. A polyline is cleaned of near-duplicate points, measured along its length, given
 * a sideways offset at each point, then emitted as a strip or as separate quads, with caps last.
 * Rectangles are made from point rings that are filled around the centre or joined in pairs. No
 * state is kept between calls.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Aims at one segment per 3 pixels of radius, held between 2 and 16: a radius of 10 pixels gives
// ceil(3.33) = 4, and one of 60 would give 20 but is cut to 16.
int ArcSegments(float radiusPixels) {
    return std::clamp(static_cast<int>(std::ceil(radiusPixels / 3.0f)), 2, 16);
}

// Pushes the centre, then segments + 1 rim points, and joins each neighbouring rim pair to the
// centre. Four segments make 6 vertices and 4 triangles. A full circle repeats its first rim point
// at the end instead of wrapping the index. Angles are in radians.
void AppendFan(Mesh& mesh, Vector2 center, float radius, float fromRad, float toRad, Color color,
               float pixelsPerUnit) {
    int segments = ArcSegments(radius * pixelsPerUnit);
    int c = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({center, color, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        float a =
            fromRad + (toRad - fromRad) * static_cast<float>(i) / static_cast<float>(segments);
        mesh.vertices.push_back(
            {center + Vector2{std::cos(a), std::sin(a)} * radius, color, {0.5f, 0.5f}});
        // The first rim point has no predecessor, so triangles start with the second.
        if (i > 0) {
            int v = static_cast<int>(mesh.vertices.size()) - 1;
            mesh.indices.insert(mesh.indices.end(), {c, v - 1, v});
        }
    }
}

}  // namespace

// Blends along the top and bottom edges first, then from bottom to top, so u = 0, v = 1 gives
// corners[0]. Nothing is clamped: fractions outside 0..1 extrapolate.
Color MeshBuilder::CornerColor(const std::array<Color, 4>& corners, float u, float v) {
    Color top = Color::LerpUnclamped(corners[0], corners[1], u);
    Color bottom = Color::LerpUnclamped(corners[2], corners[3], u);
    return Color::LerpUnclamped(bottom, top, v);
}

void MeshBuilder::AppendPolyline(Mesh& mesh, const std::vector<Vector2>& input, float width,
                                 Color startColor, Color endColor, bool roundCaps,
                                 float pixelsPerUnit, bool flatSegments) {
    if (width <= 0.0f || input.empty()) return;
    const float half = width * 0.5f;
    // For a width of 2 this is 0.002. Dropping closer points matters because the joins normalise
    // the difference between neighbours, and a zero difference has no direction.
    const float minStep = width * 1e-3f;
    std::vector<Vector2> pts;
    pts.reserve(input.size());
    for (const auto& p : input) {
        // The comparison is with the last point kept, not the last one read, so a slow run of tiny
        // moves still adds a point once it has travelled far enough.
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > minStep * minStep) pts.push_back(p);
    }
    // The first input point is kept unconditionally, so the list is not empty here, and past this
    // branch it holds at least two points, which the end offsets and caps index directly.
    if (pts.size() == 1) {
        // A tap: a round dot when caps are round, nothing otherwise.
        if (roundCaps) {
            AppendFan(mesh, pts[0], half, 0.0f, 2.0f * Mathf::PI, startColor, pixelsPerUnit);
        }
        return;
    }
    // Distance travelled up to each point. It drives both the colour run and the u coordinate, so
    // they follow length and not point count.
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) {
        along[i] = along[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
    }
    const float total = along.back();
    auto colorAt = [&](size_t i) {
        return Color::LerpUnclamped(startColor, endColor, total > 0.0f ? along[i] / total : 0.0f);
    };
    // A quarter turn counter-clockwise: travel along (1, 0) gives (0, 1), so a positive offset
    // lies to the left of travel.
    auto normalOf = [](Vector2 d) { return Vector2{-d.y, d.x}; };

    std::vector<Vector2> offsets(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 offset;
        if (i == 0) {
            offset = normalOf((pts[1] - pts[0]).normalized()) * half;
        } else if (i + 1 == pts.size()) {
            offset = normalOf((pts[i] - pts[i - 1]).normalized()) * half;
        } else {
            Vector2 n0 = normalOf((pts[i] - pts[i - 1]).normalized());
            Vector2 n1 = normalOf((pts[i + 1] - pts[i]).normalized());
            Vector2 miter = (n0 + n1).normalized();
            // Cosine of half the turn between the two segments, as the mitre lies midway between
            // their normals.
            float cosHalf = Vector2::Dot(miter, n0);
            // A unit vector has squared length 1, so this catches a sum that could not be
            // normalised because the two normals cancel.
            if (miter.sqrMagnitude() < 0.5f) {
                offset = n0 * half;  // turning back on itself
            } else if (cosHalf < 0.5f) {
                // At cosHalf = 0.5 the full mitre is also twice the half width, so the length does
                // not jump where the cut begins.
                offset = miter * (half * 2.0f);  // sharper than 120 degrees: cut the mitre
            } else {
                // Dividing by the cosine keeps both edges half a width from the centre line: a
                // right-angle turn has cosHalf 0.707 and an offset of 1.414 times half.
                offset = miter * (half / cosHalf);
            }
        }
        offsets[i] = offset;
    }
    auto uOf = [&](size_t i) { return total > 0.0f ? along[i] / total : 0.0f; };
    if (flatSegments) {
        // Long segments are cut into pieces of about 24 pixels so the colour still runs.
        const bool uniform = startColor == endColor;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float lengthPx = (along[i + 1] - along[i]) * pixelsPerUnit;
            // A 100 pixel segment becomes ceil(4.17) = 5 pieces. A single colour has no run to
            // approximate, so one piece is enough.
            int pieces =
                uniform ? 1 : std::clamp(static_cast<int>(std::ceil(lengthPx / 24.0f)), 1, 64);
            for (int k = 0; k < pieces; ++k) {
                float t0 = static_cast<float>(k) / static_cast<float>(pieces);
                float t1 = static_cast<float>(k + 1) / static_cast<float>(pieces);
                auto at = [&](float t) { return pts[i] + (pts[i + 1] - pts[i]) * t; };
                // Offsets are interpolated between the joins at both ends, so consecutive pieces
                // meet on the same edge and the line stays closed.
                auto off = [&](float t) { return offsets[i] + (offsets[i + 1] - offsets[i]) * t; };
                // Distance at the middle of the piece: for a segment from 10 to 20 in two pieces,
                // the first has t0 + t1 = 0.5 and lands on 12.5.
                float mid = along[i] + (along[i + 1] - along[i]) * (t0 + t1) * 0.5f;
                Color c =
                    Color::LerpUnclamped(startColor, endColor, total > 0.0f ? mid / total : 0.0f);
                float u0 = Mathf::LerpUnclamped(uOf(i), uOf(i + 1), t0);
                float u1 = Mathf::LerpUnclamped(uOf(i), uOf(i + 1), t1);
                int a = static_cast<int>(mesh.vertices.size());
                mesh.vertices.push_back({at(t0) + off(t0), c, {u0, 0.0f}});
                mesh.vertices.push_back({at(t0) - off(t0), c, {u0, 1.0f}});
                mesh.vertices.push_back({at(t1) + off(t1), c, {u1, 0.0f}});
                mesh.vertices.push_back({at(t1) - off(t1), c, {u1, 1.0f}});
                // Both triangles share the diagonal a + 1 to a + 2 and wind the same way.
                mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
            }
        }
    } else {
        // Here neighbouring segments share vertices: point i owns base + 2i on the left and base +
        // 2i + 1 on the right. Three points make 6 vertices and 4 triangles, and colour blends
        // across them.
        const int base = static_cast<int>(mesh.vertices.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            Color c = colorAt(i);
            mesh.vertices.push_back({pts[i] + offsets[i], c, {uOf(i), 0.0f}});
            mesh.vertices.push_back({pts[i] - offsets[i], c, {uOf(i), 1.0f}});
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            int a = base + static_cast<int>(i) * 2;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    if (roundCaps) {
        // Points outward, away from the line, and the half circle opens 90 degrees to either side
        // of it. A line running right has its first cap centred on 180 degrees, sweeping 90 to
        // 270.
        Vector2 d0 = (pts[0] - pts[1]).normalized();
        float a0 = std::atan2(d0.y, d0.x);
        AppendFan(mesh, pts[0], half, a0 - Mathf::PI * 0.5f, a0 + Mathf::PI * 0.5f, colorAt(0),
                  pixelsPerUnit);
        size_t last = pts.size() - 1;
        Vector2 d1 = (pts[last] - pts[last - 1]).normalized();
        float a1 = std::atan2(d1.y, d1.x);
        AppendFan(mesh, pts[last], half, a1 - Mathf::PI * 0.5f, a1 + Mathf::PI * 0.5f,
                  colorAt(last), pixelsPerUnit);
    }
}

void MeshBuilder::AppendRect(Mesh& mesh, const Rect& rect, const std::array<Color, 4>& corners,
                             float cornerRadius, float outlineWidth, float pixelsPerUnit) {
    // Also keeps the divisions by width and height in colorAt away from zero.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    // At most half the shorter side, so opposite arcs cannot overlap: 100 by 40 with a radius of
    // 30 gets 20.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    auto colorAt = [&](Vector2 p) {
        return CornerColor(corners, (p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height);
    };
    // The outline of the rectangle inset by `inset`, counter-clockwise from the top right
    // corner's arc; the same number of points for any inset, so rings pair up.
    auto outline = [&](float inset) {
        std::vector<Vector2> pts;
        float r = std::max(0.0f, radius - inset);
        // Counted from the outer radius, not the shrunken r, which is what keeps the number of
        // points equal for every inset. Square corners get one point each.
        int segments = radius > 0.0f ? ArcSegments(radius * pixelsPerUnit) : 0;
        const Vector2 centers[4] = {
            {rect.xMax() - radius, rect.yMax() - radius},
            {rect.x + radius, rect.yMax() - radius},
            {rect.x + radius, rect.y + radius},
            {rect.xMax() - radius, rect.y + radius},
        };
        const Vector2 insetDir[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            Vector2 c = centers[k];
            // Once the inset passes the radius, the arc has shrunk to a point and the corner
            // itself moves inward. Radius 3 with inset 5 shifts the centre by 2 on both axes,
            // ending 5 from each edge.
            if (radius <= inset) c = c + insetDir[k] * (inset - radius);
            float start = static_cast<float>(k) * Mathf::PI * 0.5f;
            for (int i = 0; i <= segments; ++i) {
                // The max avoids 0 / 0 for square corners, where segments is 0.
                float a = start + Mathf::PI * 0.5f * static_cast<float>(i) /
                                      static_cast<float>(std::max(segments, 1));
                pts.push_back(c + Vector2{std::cos(a), std::sin(a)} * r);
            }
        }
        return pts;
    };

    const int base = static_cast<int>(mesh.vertices.size());
    if (outlineWidth <= 0.0f) {
        if (radius <= 0.0f) {
            const Vector2 p[4] = {{rect.x, rect.yMax()},
                                  {rect.xMax(), rect.yMax()},
                                  {rect.x, rect.y},
                                  {rect.xMax(), rect.y}};
            // The plain filled rectangle is the one case here with texture coordinates running
            // 0..1; the others put every vertex at the middle.
            for (int k = 0; k < 4; ++k) {
                mesh.vertices.push_back(
                    {p[k], corners[k], {k % 2 == 0 ? 0.0f : 1.0f, k < 2 ? 0.0f : 1.0f}});
            }
            mesh.indices.insert(mesh.indices.end(),
                                {base, base + 1, base + 2, base + 1, base + 3, base + 2});
            return;
        }
        auto pts = outline(0.0f);
        // A fan from the centre covers the shape because a rounded rectangle is convex.
        Vector2 c = rect.center();
        mesh.vertices.push_back({c, colorAt(c), {0.5f, 0.5f}});
        for (const auto& p : pts)
            mesh.vertices.push_back({p, colorAt(p), {0.5f, 0.5f}});
        int n = static_cast<int>(pts.size());
        for (int i = 0; i < n; ++i) {
            // The modulo closes the fan: with 12 rim points the last triangle is base, base + 12,
            // base + 1.
            mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
        }
        return;
    }
    // Beyond half the shorter side the inner ring would cross itself; a 10 by 4 rectangle with
    // outline 3 uses 2.
    float w = std::min(outlineWidth, std::min(rect.width, rect.height) * 0.5f);
    auto outer = outline(0.0f);
    auto inner = outline(w);
    int n = static_cast<int>(outer.size());
    // Outer and inner points alternate, so pair i sits at base + 2i and base + 2i + 1, and the
    // index loop below wraps the last pair to the first.
    for (int i = 0; i < n; ++i) {
        mesh.vertices.push_back({outer[i], colorAt(outer[i]), {0.5f, 0.5f}});
        mesh.vertices.push_back({inner[i], colorAt(inner[i]), {0.5f, 0.5f}});
    }
    for (int i = 0; i < n; ++i) {
        int a = base + 2 * i;
        int b = base + 2 * ((i + 1) % n);
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
}

void MeshBuilder::AppendQuad(Mesh& mesh, Vector2 center, Vector2 size, float rotation,
                             Color color) {
    // Half-extent axes. Turning these two vectors turns the whole quad, since each corner is the
    // centre plus or minus both.
    Vector2 hx{size.x * 0.5f, 0.0f};
    Vector2 hy{0.0f, size.y * 0.5f};
    if (rotation != 0.0f) {
        hx = RotateZ(hx, rotation);
        hy = RotateZ(hy, rotation);
    }
    int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({center - hx + hy, color, {0.0f, 0.0f}});
    mesh.vertices.push_back({center + hx + hy, color, {1.0f, 0.0f}});
    mesh.vertices.push_back({center - hx - hy, color, {0.0f, 1.0f}});
    mesh.vertices.push_back({center + hx - hy, color, {1.0f, 1.0f}});
    mesh.indices.insert(mesh.indices.end(),
                        {base, base + 1, base + 2, base + 1, base + 3, base + 2});
}

}  // namespace Engine
