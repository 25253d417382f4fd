/*
 * Checks the triangles MeshBuilder makes for lines and rectangles by reading vertices, indices and
 * colours directly, with no renderer involved. The builder appends to the mesh it is given, so a
 * check that needs a count of its own starts from a new or still empty Mesh.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Mesh, PolylineRunsFromStartToEndColourAtItsWidth) {
    Mesh m;
    MeshBuilder::AppendPolyline(m, {{0, 0}, {10, 0}, {20, 0}}, 2.0f, Color::red(), Color::blue(),
                                false);
    // Each point gives one vertex on either side of the line, so three points make six, and two
    // segments make four triangles. Vertices 2 and 3 belong to the middle point, hence the half
    // red there. Width 2 puts the sides at y = 1 and y = -1.
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.triangleCount(), 4);
    EXPECT_EQ(m.vertices[0].color, Color::red());
    EXPECT_EQ(m.vertices[5].color, Color::blue());
    EXPECT_FLOAT_EQ(m.vertices[2].color.r, 0.5f);
    EXPECT_FLOAT_EQ(m.vertices[0].position.y, 1.0f);
    EXPECT_FLOAT_EQ(m.vertices[1].position.y, -1.0f);
}

TEST(Mesh, FlatSegmentsGiveEveryTriangleOneColourButKeepTheRun) {
    Mesh m;
    // 96 pixels long at 1 pixel per unit: four pieces of 24.
    MeshBuilder::AppendPolyline(m, {{0, 0}, {96, 0}}, 4.0f, Color::red(), Color::blue(), false,
                                1.0f, true);
    // Two triangles for each of the four pieces.
    EXPECT_EQ(m.triangleCount(), 8);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Color c = m.vertices[m.indices[t]].color;
        EXPECT_EQ(m.vertices[m.indices[t + 1]].color, c);
        EXPECT_EQ(m.vertices[m.indices[t + 2]].color, c);
    }
    // Not compared with pure red: a flat piece coloured by its middle, 12 of 96 along, would have
    // 0.875 red.
    EXPECT_GT(m.vertices.front().color.r, 0.8f);
    EXPECT_GT(m.vertices.back().color.b, 0.8f);
    EXPECT_FLOAT_EQ(m.vertices.back().position.x, 96.0f);
}

TEST(Mesh, DegenerateLinesDrawADotOrNothing) {
    Mesh m;
    MeshBuilder::AppendPolyline(m, {{1, 1}}, 2.0f, Color::white(), Color::white(), false);
    // One point has no segment and adds nothing, so the mesh is still empty and the triangles
    // counted next come from the second call alone.
    EXPECT_EQ(m.triangleCount(), 0);
    MeshBuilder::AppendPolyline(m, {{1, 1}, {1, 1}}, 2.0f, Color::white(), Color::white(), true);
    EXPECT_GT(m.triangleCount(), 0);  // a tap is a round dot
    Mesh none;
    MeshBuilder::AppendPolyline(none, {{0, 0}, {5, 5}}, 0.0f, Color::white(), Color::white(), true);
    EXPECT_EQ(none.triangleCount(), 0);
}

TEST(Mesh, RectanglesBlendTheirCornersAndOutlinesLeaveTheMiddleEmpty) {
    const std::array<Color, 4> corners{Color::red(), Color::green(), Color::blue(), Color::white()};
    Mesh m;
    MeshBuilder::AppendRect(m, {0, 0, 10, 10}, corners, 0.0f, 0.0f);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].color, Color::red());    // top left
    EXPECT_EQ(m.vertices[3].color, Color::white());  // bottom right
    // The middle is the mean of the four corners: red comes from the red and white ones, 2 / 4 =
    // 0.5, and blue likewise from blue and white.
    Color middle = MeshBuilder::CornerColor(corners, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(middle.r, 0.5f);
    EXPECT_FLOAT_EQ(middle.b, 0.5f);
    Mesh outline;
    MeshBuilder::AppendRect(outline, {0, 0, 100, 50}, corners, 10.0f, 4.0f);
    // Tells whether some triangle contains p. The three cross products say on which side of each
    // edge p lies; unless both signs occur, p is inside. This works for either winding and counts
    // points on an edge as covered.
    auto covers = [](const Mesh& mesh, Vector2 p) {
        auto cross = [](Vector2 u, Vector2 v) { return u.x * v.y - u.y * v.x; };
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            Vector2 a = mesh.vertices[mesh.indices[t]].position;
            Vector2 b = mesh.vertices[mesh.indices[t + 1]].position;
            Vector2 c = mesh.vertices[mesh.indices[t + 2]].position;
            float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    };
    EXPECT_TRUE(covers(outline, {50, 2}));        // on the border
    EXPECT_FALSE(covers(outline, {50, 25}));      // the middle stays empty
    // The corner's arc has its centre at (10, 10) and radius 10. This point is about 13.4 away
    // from it, so it falls outside although it lies within the plain rectangle.
    EXPECT_FALSE(covers(outline, {0.5f, 0.5f}));  // outside the rounded corner
    Mesh empty;
    MeshBuilder::AppendRect(empty, {0, 0, 0, 10}, corners, 0.0f, 0.0f);
    EXPECT_EQ(empty.triangleCount(), 0);
}

}  // namespace
}  // namespace Engine
