/*
 * Turns a symbol name, a seed and a sloppiness into the points of one finger stroke. Generate
 * picks a Skeleton builder, which lays the shape out a unit or two in size with y up, then works
 * on corners and ends, densifies, wobbles, slants and tilts the path, and scales it to pixels with
 * y down. SampleByFrames walks that pixel path at a finger's varying speed, while a flick is
 * sampled evenly by length. One Rng is passed by reference through all the steps, so adding,
 * dropping or moving a draw shifts the later ones for the same seed.
 */
#include "game/recognition/synth/StrokeSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace PatternRecognition {

namespace {

using V = Engine::Vector2;
constexpr float Pi = std::numbers::pi_v<float>;

// A small portable source: the same seed gives the same stroke on every platform.
class Rng {
  public:
    explicit Rng(int32_t seed) : _g(static_cast<uint32_t>(seed) * 2654435761u ^ 0x9E3779B9u) {}
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. The
    // scaling is done by hand because the standard fixes the output of mt19937 but not that of its
    // distributions.
    float U() { return static_cast<float>(_g() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * U(); }
    float Signed(float a) { return Range(-a, a); }
    bool Chance(float p) { return U() < p; }
    // Gives 0 to n - 1: with n = 5, a draw of 0.5 gives 2. n must be positive, as 0 would give -1.
    int Int(int n) { return std::min(n - 1, static_cast<int>(U() * static_cast<float>(n))); }
    float Normal() {
        // Box-Muller from two draws. The floor keeps the logarithm finite when U gives 0, and so
        // limits the result to about 5.7 either way.
        const float u1 = std::max(U(), 1e-7f);
        const float u2 = U();
        return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * Pi * u2);
    }

  private:
    std::mt19937 _g;
};

V Rotate(V v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The shape before the hand touches it: corner points to visit in order, or (smooth) an
// already dense curve.
struct Skeleton {
    std::vector<V> vertices;
    // Decides whether Generate runs ShapeCorners, which would treat each sample of a dense curve
    // as a corner to round or overshoot.
    bool smooth = false;
};

void MaybeReverse(Skeleton& k, Rng& r) {
    if (r.Chance(0.5f)) std::reverse(k.vertices.begin(), k.vertices.end());
}

// A closed polygon visited from a random corner in a random direction, back to its start.
Skeleton ClosedPolygon(const std::vector<V>& corners, Rng& r) {
    const int n = static_cast<int>(corners.size());
    const int start = r.Int(n);
    // A step of n - 1 is one step back modulo n without a negative remainder: n = 4, start = 1
    // visits 1, 0, 3, 2, 1. The loop runs to i = n so that the start comes round again as the last
    // vertex.
    const int step = r.Chance(0.5f) ? 1 : n - 1;
    Skeleton k;
    for (int i = 0; i <= n; ++i)
        k.vertices.push_back(corners[static_cast<size_t>((start + i * step) % n)]);
    // Many people run on past the start along the first side before they lift.
    if (r.Chance(0.35f)) {
        // The last vertex equals the first here, so a point 5 to 30 percent along the first side
        // carries straight on from it. The closing corner then has a neighbour on both sides and
        // gets shaped like the others.
        const V from = k.vertices[0], to = k.vertices[1];
        k.vertices.push_back(from + (to - from) * r.Range(0.05f, 0.3f));
    }
    return k;
}

// The braces evaluate left to right, so x takes the first draw and y the second.
V Jitter(V p, Rng& r, float amount) {
    return {p.x + r.Signed(amount), p.y + r.Signed(amount)};
}

Skeleton Circle(Rng& r, float s) {
    Skeleton k;
    k.smooth = true;
    const float ry = 1.0f + r.Signed(0.1f + 0.12f * s);
    const float start = r.Range(0.0f, 2.0f * Pi);
    const float dir = r.Chance(0.5f) ? 1.0f : -1.0f;
    // Some people stop short of closing it, some run on past the start.
    const float sweep = 2.0f * Pi + r.Range(-0.4f, 0.35f) * (0.4f + s);
    // The radius grows or shrinks steadily along the sweep, so even a full turn ends beside its
    // start, by up to 0.14 at s = 1.
    const float drift = r.Signed(0.06f + 0.08f * s);
    const int n = 120;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        const float a = start + dir * sweep * t;
        const float rad = 1.0f + drift * t;
        k.vertices.push_back({rad * std::cos(a), ry * rad * std::sin(a)});
    }
    return k;
}

Skeleton Triangle(Rng& r, float s) {
    const float w = r.Range(1.0f, 1.45f) + r.Signed(0.1f * s);
    const float h = r.Range(0.8f, 1.05f);
    const float j = 0.03f + 0.04f * s;
    return ClosedPolygon({Jitter({r.Signed(0.06f + 0.06f * s), h}, r, j),
                          Jitter({w * 0.5f, 0.0f}, r, j), Jitter({-w * 0.5f, 0.0f}, r, j)},
                         r);
}

Skeleton Rectangle(Rng& r, float s) {
    // Width over height as people draw it: 1.05 to 2.1, most near 1.5.
    const float w = 1.5f * std::exp(r.Signed(0.33f) + r.Signed(0.1f));
    const float j = 0.03f + 0.04f * s;
    return ClosedPolygon(
        {Jitter({0, 1}, r, j), Jitter({w, 1}, r, j), Jitter({w, 0}, r, j), Jitter({0, 0}, r, j)},
        r);
}

Skeleton Star(Rng& r, float s) {
    std::vector<V> tips;
    for (int i = 0; i < 5; ++i) {
        const float a =
            Pi / 2 + static_cast<float>(i) * 2.0f * Pi / 5 + r.Signed(0.06f + 0.06f * s);
        const float rad = 1.0f + r.Signed(0.05f + 0.08f * s);
        tips.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    std::vector<V> order;
    // Taking every second tip draws the star in one line: from 0 the order is 0, 2, 4, 1, 3, then
    // back to the same jittered tip 0.
    const int start = r.Int(5);
    for (int i = 0; i < 5; ++i)
        order.push_back(tips[static_cast<size_t>((start + 2 * i) % 5)]);
    Skeleton k;
    k.vertices = order;
    k.vertices.push_back(order.front());
    MaybeReverse(k, r);
    return k;
}

Skeleton Cross(Rng& r, float s) {
    const float w = r.Range(0.7f, 1.15f);
    const float j = 0.03f + 0.04f * s;
    // Both diagonals in one stroke, joined by the right side: top left, bottom right, top right,
    // bottom left.
    Skeleton k;
    k.vertices = {Jitter({0, 1}, r, j), Jitter({w, 0}, r, j), Jitter({w, 1}, r, j),
                  Jitter({0, 0}, r, j)};
    MaybeReverse(k, r);
    return k;
}

// A smooth curve through the given points (Catmull-Rom), dense enough to be the path itself.
std::vector<V> Spline(const std::vector<V>& c, int perSpan) {
    std::vector<V> out;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        // The end points have no outer neighbour, so each stands in for its own. The curve then
        // starts and ends exactly on the first and last control point; fewer than two points give
        // an empty result.
        const V p0 = c[i > 0 ? i - 1 : i], p1 = c[i], p2 = c[i + 1];
        const V p3 = c[i + 2 < c.size() ? i + 2 : i + 1];
        // A span starts where the previous one ended, so only the first emits k = 0 and no joint
        // appears twice. Five points at 24 per span give 4 * 24 + 1 = 97.
        for (int k = i == 0 ? 0 : 1; k <= perSpan; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(perSpan);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t +
                           (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    return out;
}

// People's checks: a short left arm (about a third of the right one), often curved, the
// bottom a quarter of the way across.
Skeleton Check(Rng& r, float s) {
    const V top{0.0f, r.Range(0.08f, 0.5f)};
    const V bottom{r.Range(0.05f, 0.34f) + r.Signed(0.04f * s), 0.0f};
    const V end{r.Range(0.85f, 1.1f), r.Range(0.8f, 1.3f)};
    Skeleton k;
    // Half of the checks are two straight arms that ShapeCorners finishes; the others become a
    // dense curve and skip it.
    if (r.Chance(0.5f)) {
        k.vertices = {top, bottom, end};
    } else {
        // The left arm bows out below the straight line, the right one bends a little.
        k.smooth = true;
        // The offset direction has length 1, so the range is the bow itself: 0.01 to 0.05, to the
        // left and down while y still points up.
        const V leftMid = (top + bottom) * 0.5f + V{-0.6f, -0.8f} * r.Range(0.01f, 0.05f);
        const V rightMid = (bottom + end) * 0.5f + V{-0.7f, 0.7f} * r.Range(-0.03f, 0.08f);
        k.vertices = Spline({top, leftMid, bottom, rightMid, end}, 24);
    }
    MaybeReverse(k, r);
    return k;
}

Skeleton Caret(Rng& r, float s, bool up) {
    const float h = r.Range(0.7f, 1.15f);
    const float j = 0.03f + 0.04f * s;
    Skeleton k;
    if (up)
        k.vertices = {Jitter({0, 0}, r, j), Jitter({0.5f, h}, r, j), Jitter({1, 0}, r, j)};
    else
        k.vertices = {Jitter({0, h}, r, j), Jitter({0.5f, 0}, r, j), Jitter({1, h}, r, j)};
    MaybeReverse(k, r);
    return k;
}

// The shaft rises 15 to 50 degrees (people draw flatter than the diagonal); the barbs open
// wider on steep shafts, where people draw one flat and one upright.
Skeleton Arrow(Rng& r, float s) {
    const V tail{0, 0};
    const float rise = r.Range(15.0f, 50.0f) * Pi / 180.0f;
    const V tip = Jitter({std::cos(rise), std::sin(rise)}, r, 0.03f + 0.03f * s);
    const float length = (tip - tail).magnitude();
    const V back = (tail - tip).normalized();
    const float barb = r.Range(0.22f, 0.4f) * length;
    // Half the angle between the barbs, in radians: a rise of 15 degrees gives about 0.48 (28
    // degrees), one of 50 gives about 0.79 (45 degrees).
    const float open = 0.35f + 0.5f * rise;
    V a = tip + Rotate(back, open + r.Signed(0.12f)) * (barb * r.Range(0.8f, 1.2f));
    V b = tip + Rotate(back, -open + r.Signed(0.12f)) * (barb * r.Range(0.8f, 1.2f));
    if (r.Chance(0.5f)) std::swap(a, b);
    Skeleton k;
    // The tip comes twice because the finger returns to it between the barbs. The swap above
    // decides which barb is first, and the reversal may start the stroke at a barb's end.
    k.vertices = {tail, tip, a, tip, b};
    MaybeReverse(k, r);
    return k;
}

// As people draw it: up from the lower left, a tall loop over the top, down across the way
// up, and away to the right along the bottom.
Skeleton Pigtail(Rng& r, float s) {
    const float j = 0.03f + 0.04f * s;
    const float loopX = r.Range(0.42f, 0.62f), loopW = r.Range(0.16f, 0.3f);
    const float top = r.Range(0.85f, 1.15f), cross = r.Range(0.25f, 0.5f);
    Skeleton k;
    k.smooth = true;
    // The points run up through (loopX, cross), round the right side, top and left side of the
    // loop, then down below cross and out to the right. Passing from left of loopX back towards it
    // is what closes the loop over the rising line.
    k.vertices = Spline({Jitter({0.0f, r.Range(0.0f, 0.15f)}, r, j), Jitter({loopX, cross}, r, j),
                         Jitter({loopX + loopW * 0.8f, top * 0.75f}, r, j),
                         Jitter({loopX + loopW * 0.1f, top}, r, j),
                         Jitter({loopX - loopW * 0.6f, top * 0.72f}, r, j),
                         Jitter({loopX - loopW * 0.1f, cross * 0.7f}, r, j),
                         Jitter({loopX + 0.25f, r.Range(0.0f, 0.1f)}, r, j),
                         Jitter({r.Range(1.0f, 1.3f), r.Range(0.02f, 0.18f)}, r, j)},
                        20);
    MaybeReverse(k, r);
    return k;
}

// Arms from a quarter to over half the height, not always equal, as people draw them.
Skeleton Bracket(Rng& r, float s, bool left) {
    const float top = r.Range(0.25f, 0.6f);
    const float bottom = top * r.Range(0.85f, 1.15f);
    const float j = 0.02f + 0.03f * s;
    Skeleton k;
    // The right bracket has its spine at x = top, and its lower arm ends at top - bottom. With top
    // 0.4 and bottom 0.44 that is -0.04, which does no harm because Generate centres the stroke on
    // its bounding box.
    if (left)
        k.vertices = {Jitter({top, 1}, r, j), Jitter({0, 1}, r, j), Jitter({0, 0}, r, j),
                      Jitter({bottom, 0}, r, j)};
    else
        k.vertices = {Jitter({0, 1}, r, j), Jitter({top, 1}, r, j), Jitter({top, 0}, r, j),
                      Jitter({top - bottom, 0}, r, j)};
    MaybeReverse(k, r);
    return k;
}

// A curly brace, opening left or right: people draw them near brackets, and they must not
// count as one.
Skeleton Brace(Rng& r, float s) {
    const float w = r.Range(0.25f, 0.5f), j = 0.02f + 0.03f * s;
    const float mid = 0.5f + r.Signed(0.06f), inner = w * r.Range(0.3f, 0.5f);
    std::vector<V> c{{w, 1.0f},   {inner, 0.93f},       {inner, mid + 0.12f},
                     {0.0f, mid}, {inner, mid - 0.12f}, {inner, 0.07f},
                     {w, 0.0f}};
    for (V& p : c)
        p = Jitter(p, r, j);
    // Mirrors the brace within its width: with w = 0.4 the middle point moves from about x = 0 to
    // about 0.4.
    if (r.Chance(0.5f))
        for (V& p : c)
            p.x = w - p.x;
    Skeleton k;
    k.smooth = true;
    k.vertices = Spline(c, 12);
    MaybeReverse(k, r);
    return k;
}

Skeleton Line(Rng& r) {
    Skeleton k;
    k.smooth = true;
    const float a = r.Range(0.0f, Pi);
    const V dir{std::cos(a), std::sin(a)};
    const V normal{-dir.y, dir.x};
    // The factor 4t(1 - t) used below is 0 at both ends and 1 in the middle, so bow is the largest
    // distance from the straight line, at most 7 percent of its length.
    const float bow = r.Signed(0.07f);
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40;
        k.vertices.push_back(dir * t + normal * (bow * 4.0f * t * (1 - t)));
    }
    return k;
}

Skeleton Scribble(Rng& r, float s) {
    Skeleton k;
    const int strokes = 5 + r.Int(5);
    const float a = r.Range(0.0f, Pi);
    const V dir{std::cos(a), std::sin(a)};
    const V across{-dir.y, dir.x};
    const float advance = r.Range(0.05f, 0.25f);
    for (int i = 0; i <= strokes; ++i) {
        // Even and odd points fall on opposite sides of the centre line, so each segment crosses
        // it while the advance moves the zigzag along. Five to nine passes need one point more
        // than that.
        const float side = (i % 2 == 0 ? -0.5f : 0.5f) * r.Range(0.6f, 1.0f);
        k.vertices.push_back(dir * side + across * (advance * static_cast<float>(i)) +
                             V{r.Signed(0.05f + 0.05f * s), r.Signed(0.05f + 0.05f * s)});
    }
    return k;
}

// Corners as a hand makes them: mostly rounded, sometimes overshot into a small hook.
std::vector<V> ShapeCorners(const std::vector<V>& v, Rng& r, float s) {
    // Needs at least one vertex. The first and last are kept as they are; only those between them
    // are shaped.
    std::vector<V> out;
    out.push_back(v.front());
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const V a = v[i - 1], p = v[i], b = v[i + 1];
        const float lenIn = (p - a).magnitude(), lenOut = (b - p).magnitude();
        // A side of almost no length has no usable direction, and dividing by it would spoil the
        // points that follow.
        if (lenIn < 1e-4f || lenOut < 1e-4f) {
            out.push_back(p);
            continue;
        }
        const V dirIn = (p - a) / lenIn, dirOut = (b - p) / lenOut;
        const float shorter = std::min(lenIn, lenOut);
        if (r.Chance(0.12f + 0.3f * s)) {
            // The finger passes the corner by o along the incoming side, then bends back towards
            // the outgoing one; the corner itself is not emitted.
            const float o = shorter * r.Range(0.02f, 0.05f + 0.07f * s);
            out.push_back(p + dirIn * o);
            out.push_back(p + dirIn * (o * 0.5f) + dirOut * (o * 0.6f));
            continue;
        }
        // People's corners are sharp: a rounding of a few hundredths of the side at most.
        const float radius = shorter * r.Range(0.005f, 0.03f + 0.05f * s);
        const V from = p - dirIn * radius, to = p + dirOut * radius;
        for (int k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) / 8;
            // A quadratic Bezier with the corner as its control point: it leaves along the
            // incoming side, joins the outgoing one and cuts just inside the corner.
            out.push_back(from * ((1 - t) * (1 - t)) + p * (2 * t * (1 - t)) + to * (t * t));
        }
    }
    out.push_back(v.back());
    return out;
}

std::vector<V> Densify(const std::vector<V>& v, float spacing) {
    std::vector<V> out;
    out.push_back(v.front());
    for (size_t i = 1; i < v.size(); ++i) {
        const V a = v[i - 1], b = v[i];
        // Rounding up keeps neighbours no further apart than spacing: a side of 0.01 at 0.004
        // gives three steps. At least one step is taken, so a side of zero length still emits its
        // end.
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a).magnitude() / spacing)));
        for (int k = 1; k <= steps; ++k)
            out.push_back(V::Lerp(a, b, static_cast<float>(k) / steps));
    }
    return out;
}

// Entry i is the length of path up to point i. The values start at 0 and never fall, which the
// binary searches in At and SampleByFrames depend on.
std::vector<float> ArcLengths(const std::vector<V>& v) {
    std::vector<float> arc(v.size(), 0.0f);
    for (size_t i = 1; i < v.size(); ++i)
        arc[i] = arc[i - 1] + (v[i] - v[i - 1]).magnitude();
    return arc;
}

// arc must come from this same v. Positions outside the path give its ends; with arc 0, 10, 30 a
// position of 15 lies a quarter of the way from point 1 to point 2.
V At(const std::vector<V>& v, const std::vector<float>& arc, float pos) {
    auto it = std::lower_bound(arc.begin(), arc.end(), pos);
    if (it == arc.begin()) return v.front();
    if (it == arc.end()) return v.back();
    const size_t i = static_cast<size_t>(it - arc.begin());
    const float span = arc[i] - arc[i - 1];
    return V::Lerp(v[i - 1], v[i], span > 0 ? (pos - arc[i - 1]) / span : 0.0f);
}

// Where the finger is, frame by frame: fast on straight runs, slow in turns and at the start.
std::vector<V> SampleByFrames(const std::vector<V>& path, Rng& r, float s, float topSpeed,
                              float jitter) {
    const std::vector<float> arc = ArcLengths(path);
    const float total = arc.back();
    std::vector<float> bend(path.size(), 0.0f);
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const V a = path[i] - path[i - 1], b = path[i + 1] - path[i];
        const float la = a.magnitude(), lb = b.magnitude();
        // Turning angle per pixel of path: 0.1 radians between two segments of 2 pixels gives
        // 0.05. The clamp matters because rounding can push the cosine just past 1, where acos
        // gives NaN.
        if (la > 0 && lb > 0)
            bend[i] = std::acos(std::clamp(V::Dot(a, b) / (la * lb), -1.0f, 1.0f)) /
                      std::max(0.5f * (la + lb), 1e-3f);
    }
    // Spread each turn over about 15 pixels of path either side.
    std::vector<float> smooth(path.size(), 0.0f);
    for (size_t i = 0; i < path.size(); ++i) {
        // Averages the bends within reach, so the finger slows before a corner and not just on it.
        // The first loop includes point i; the second starts at i - 1, and its test before the
        // decrement stops the unsigned index at 0.
        float sum = 0, weight = 0;
        for (size_t k = i; k < path.size() && arc[k] - arc[i] < 15.0f; ++k)
            sum += bend[k], weight += 1;
        for (size_t k = i; k-- > 0 && arc[i] - arc[k] < 15.0f;)
            sum += bend[k], weight += 1;
        smooth[i] = sum / std::max(weight, 1.0f);
    }
    std::vector<V> out;
    auto emit = [&](V p) { out.push_back({p.x + r.Normal() * jitter, p.y + r.Normal() * jitter}); };
    emit(path.front());
    float pos = 0;
    while (true) {
        auto it = std::lower_bound(arc.begin(), arc.end(), pos);
        const size_t i = std::min(static_cast<size_t>(it - arc.begin()), path.size() - 1);
        // A smoothed bend of 0.025 halves the speed, and from 0.1 upwards the floor of a fifth
        // holds.
        float speed = topSpeed * std::clamp(1.0f / (1.0f + 40.0f * smooth[i]), 0.2f, 1.0f);
        // Starts at 35 percent and reaches full speed 60 pixels along the path.
        speed *= 0.35f + 0.65f * std::min(1.0f, pos / 60.0f);
        // One frame is a sixtieth of a second, so 1200 pixels per second is 20 pixels a frame. The
        // floors above and a variation of at most 30 percent keep each step positive, which is
        // what ends the loop.
        pos += speed * (1.0f / 60.0f) * (1.0f + r.Signed(0.15f + 0.1f * s));
        // The last frame is put on the end of the path however little is left, so the stroke is
        // never cut short.
        if (pos >= total) {
            emit(path.back());
            break;
        }
        emit(At(path, arc, pos));
    }
    return out;
}

}  // namespace

const std::vector<std::string>& StrokeSynth::SymbolNames() {
    static const std::vector<std::string> names{
        "Circle", "Triangle", "Rectangle", "Star",    "Cross",       "Check",
        "Caret",  "Vee",      "Arrow",     "Pigtail", "LeftBracket", "RightBracket"};
    return names;
}

const std::vector<std::string>& StrokeSynth::JunkNames() {
    // Generate picks from this list by index for "Null", so a change of order or length changes
    // what a seed draws.
    static const std::vector<std::string> names{"Line", "Flick", "Scribble", "Brace"};
    return names;
}

bool StrokeSynth::Knows(std::string_view name) {
    const auto& symbols = SymbolNames();
    const auto& junk = JunkNames();
    return name == "Null" || std::find(symbols.begin(), symbols.end(), name) != symbols.end() ||
           std::find(junk.begin(), junk.end(), name) != junk.end();
}

std::vector<Engine::Vector2> StrokeSynth::Generate(std::string_view name, int32_t seed,
                                                   float sloppiness) {
    // The chain of names below ends in a plain else, so it relies on this check: a name added to
    // the lists without its own branch would be drawn as a scribble.
    if (!Knows(name)) return {};
    Rng r(seed);
    // A NaN would pass through the clamp and spread to all the points, so any value that is not
    // finite counts as 0.
    const float s = std::clamp(std::isfinite(sloppiness) ? sloppiness : 0.0f, 0.0f, 1.5f);
    // The choice uses up one draw, so "Null" does not give the same stroke as the chosen name with
    // the same seed. Replacing name also lets the later flick test see what was chosen.
    if (name == "Null")
        name = JunkNames()[static_cast<size_t>(r.Int(static_cast<int>(JunkNames().size())))];

    Skeleton k;
    if (name == "Circle")
        k = Circle(r, s);
    else if (name == "Triangle")
        k = Triangle(r, s);
    else if (name == "Rectangle")
        k = Rectangle(r, s);
    else if (name == "Star")
        k = Star(r, s);
    else if (name == "Cross")
        k = Cross(r, s);
    else if (name == "Check")
        k = Check(r, s);
    else if (name == "Caret")
        k = Caret(r, s, true);
    else if (name == "Vee")
        k = Caret(r, s, false);
    else if (name == "Arrow")
        k = Arrow(r, s);
    else if (name == "Pigtail")
        k = Pigtail(r, s);
    else if (name == "LeftBracket")
        k = Bracket(r, s, true);
    else if (name == "RightBracket")
        k = Bracket(r, s, false);
    else if (name == "Brace")
        k = Brace(r, s);
    else if (name == "Line" || name == "Flick")
        k = Line(r);
    else
        k = Scribble(r, s);

    std::vector<V> path = k.smooth ? k.vertices : ShapeCorners(k.vertices, r, s);
    // Ends: the finger lands a little off and lifts a little early or late.
    const float size = 1.0f;
    if (path.size() >= 2) {
        const V lastDir = (path.back() - path[path.size() - 2]).normalized();
        // Lengthens or shortens the stroke along its last segment, by up to 0.03 at s = 0 and 0.08
        // at s = 1.
        path.back() += lastDir * (r.Signed(0.03f + 0.05f * s) * size);
        if (r.Chance(0.25f + 0.35f * s)) {
            const V hook = Rotate(V{1, 0}, r.Range(0, 2 * Pi)) * r.Range(0.01f, 0.03f + 0.04f * s);
            path.insert(path.begin(), path.front() + hook);
        }
    }
    // The wobble moves points, so a straight side needs many of them; with only its two ends it
    // would stay straight.
    path = Densify(path, 0.004f);

    // Wobble across the path, a slow sway plus a faster tremor.
    {
        const std::vector<float> arc = ArcLengths(path);
        const float total = std::max(arc.back(), 1e-4f);
        const float amp = 0.004f + 0.014f * s;
        // Cycles over the whole stroke, not per unit of length, since u below runs from 0 to 1.
        const float f1 = r.Range(0.7f, 2.5f), f2 = r.Range(4.0f, 9.0f);
        const float p1 = r.Range(0, 2 * Pi), p2 = r.Range(0, 2 * Pi);
        // Offsets go into a copy so that each direction is taken from neighbours that have not
        // moved yet; in place, each shift would tilt the next normal.
        std::vector<V> moved = path;
        for (size_t i = 0; i < path.size(); ++i) {
            const V a = path[i > 0 ? i - 1 : i], b = path[i + 1 < path.size() ? i + 1 : i];
            const V t = (b - a).normalized();
            const V normal{-t.y, t.x};
            const float u = arc[i] / total;
            const float off =
                amp * (std::sin(2 * Pi * f1 * u + p1) + 0.4f * std::sin(2 * Pi * f2 * u + p2));
            moved[i] = path[i] + normal * off;
        }
        path = moved;
    }

    // The whole drawing: a slight tilt, stretch and slant.
    const float tilt = r.Signed((3.0f + 8.0f * s) * Pi / 180.0f);
    const float stretch = 1.0f + r.Signed(0.04f + 0.1f * s);
    const float slant = r.Signed(0.03f + 0.08f * s);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (V& p : path) {
        // Slant and stretch come before the rotation, and the bounds are taken from the result, so
        // the scaling below fits the shape as it finally lies.
        p = Rotate({(p.x + slant * p.y) * stretch, p.y}, tilt);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const bool flick = name == "Flick";
    const float extent = std::max({maxX - minX, maxY - minY, 1e-4f});
    // The length in pixels of the longer side of the bounding box: an extent of 1.25 and 250
    // pixels give a scale of 200.
    const float pixels = flick ? r.Range(10.0f, 45.0f) : r.Range(140.0f, 460.0f);
    const float scale = pixels / extent;
    const V centre{r.Range(280.0f, 800.0f), r.Range(700.0f, 1500.0f)};
    const V middle{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
    // Subtracting the y part turns the skeleton's upward axis into the screen's downward one.
    for (V& p : path)
        p = {centre.x + (p.x - middle.x) * scale, centre.y - (p.y - middle.y) * scale};

    if (flick) {
        // A flick lasts a handful of frames: three to six samples along it.
        const std::vector<float> arc = ArcLengths(path);
        // Three at the least, so the division by frames - 1 is sound; four frames fall at 0, 1/3,
        // 2/3 and 1 of the length.
        const int frames = 3 + r.Int(4);
        std::vector<V> out;
        for (int i = 0; i < frames; ++i) {
            const V p =
                At(path, arc, arc.back() * static_cast<float>(i) / static_cast<float>(frames - 1));
            out.push_back({p.x + r.Normal() * 0.4f, p.y + r.Normal() * 0.4f});
        }
        return out;
    }
    // A careless hand is faster: 560 to 1440 pixels per second at s = 0, 1120 to 2880 at s = 1,
    // which leaves fewer and wider spaced samples.
    const float topSpeed = r.Range(700.0f, 1800.0f) * (0.8f + 0.8f * s);
    return SampleByFrames(path, r, s, topSpeed, 0.3f + 0.7f * s);
}

}  // namespace PatternRecognition
